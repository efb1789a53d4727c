#pragma once
// Registration of the account panel and the backend data controller: their content fields
// and the panel's button handlers (called by name from the scene's buttons).
namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterAccount(engine::TypeRegistry& registry);

}  // namespace game
