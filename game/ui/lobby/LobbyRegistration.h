#pragma once
// Registration of the lobby's components, their scene fields and the handlers its buttons and
// the host application reach by name.
namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterLobby(engine::TypeRegistry& registry);

}  // namespace game
