#pragma once
// Registration of the shot effects, projectiles, pools and their small effect components.
namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterWeapons(engine::TypeRegistry& registry);

}  // namespace game
