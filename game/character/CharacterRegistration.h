#pragma once
// Registration of the player's character and its cameras.
namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterCharacter(engine::TypeRegistry& registry);

}  // namespace game
