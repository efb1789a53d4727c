#pragma once
// Registration of the online match controller, the room-state relay and the plane, with their
// remote-call receivers and sender policies; also the first, partial classes of other modules
// that the match flow calls into (scene camera, character, bot), until their own modules
// register them.
namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterMatchFlow(engine::TypeRegistry& registry);

}  // namespace game
