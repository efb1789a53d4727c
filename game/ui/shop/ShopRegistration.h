#pragma once
// Registration of the lobby's skin shop panels (character, glider, parachute), their scene
// fields and the handlers their buttons reach by name.
namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterShops(engine::TypeRegistry& registry);

}  // namespace game
