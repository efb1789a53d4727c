#pragma once
// Registration of the bots and the offline enemies.
namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterOpponents(engine::TypeRegistry& registry);

}  // namespace game
