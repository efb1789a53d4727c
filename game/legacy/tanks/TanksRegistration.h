#pragma once
// Registration of the tanks' component types and remote-call receivers.
namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterTanks(engine::TypeRegistry& reg);

}  // namespace game
