#pragma once
// Registration of the profile store, the parachute skin, the sound bank and the named methods
// that the host application's callbacks and the scenes reach by name.
namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterFlowProfile(engine::TypeRegistry& registry);

}  // namespace game
