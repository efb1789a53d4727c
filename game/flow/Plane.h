#pragma once
// Plane: the transport plane that carries the players over the island.
//
// Online, the master client creates it as a room object in the last seconds of the waiting
// room and sends its flight line to everyone through the buffered SetFlyPointa, so a client
// that joins later still receives it. A plane created in "WaitScene" keeps its object across
// the switch to the match scene, where it flies.
//
// This is the seed of the class: its singleton, its flight line and the receiver of it. The
// flight set-up (Init), the scene-load handling and the drop zone come with the plane itself.
//
// Choices:
// - SetFlyPointa is accepted from the master only (the room object's controller) and only with
//   finite points; anything else is refused and logged, leaving the line unchanged.
#include "engine/core/Component.h"
#include "engine/core/Context.h"
#include "engine/core/Math.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class Plane : public engine::Component {
  public:
    static engine::Ref<Plane>& Instance() { return engine::InstanceSlot<Plane>(); }

    engine::Vector3 left;   // start of the flight line
    engine::Vector3 right;  // end of the flight line

    void Awake() override;

    // Remote-call receiver (master, AllBuffered): the flight line.
    void SetFlyPointa(engine::Vector3 _left, engine::Vector3 _right);
};

// Registers Plane's configurable fields and the methods called on it by name.
void RegisterPlane(engine::TypeRegistry& registry);

}  // namespace game
