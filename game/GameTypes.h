#pragma once
// Registers every component type and named method the game uses: the engine's modules first,
// then the game's own. The hosts and the game's tests call this once per registry.
namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterGameTypes(engine::TypeRegistry& registry);

}  // namespace game
