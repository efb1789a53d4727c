#pragma once
// Registration of the glider and the registry of ridden things.
namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterGlider(engine::TypeRegistry& registry);

}  // namespace game
