#pragma once
// Registration of the online match controller, the room-state relay and the plane, with their
// remote-call receivers and sender policies, and the offline controller.
namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterMatchFlow(engine::TypeRegistry& registry);

}  // namespace game
