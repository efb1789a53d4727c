#pragma once
// LandTrigger: the drop zone of the online match, a trigger volume on the island. While the
// plane is inside it the jump is offered; when the plane leaves it on the far side (nearer its
// end point `Plane.right` than its start `Plane.left`) a player still aboard is made to jump.
// Leaving on the near side does nothing, and nothing clears `canLeave`: the jump stays possible
// after the plane has left the zone.
//
// It acts for the online controller only (the offline one has its own drop zone on the same
// volume) and reacts to colliders tagged "Plane" only; the plane's collider sits on a layer that the
// collision matrix lets meet nothing but the drop zone's. It runs on every client: each one
// sees its own copy of the plane (moved by the state mirror) cross the zone.
//
// Trace: `drop_zone` {event: "enter"|"leave", side: "near"|"far", forcedJump: bool} on every
// client; side is measured at the contact (on enter too), forcedJump says whether this contact
// made the local player jump.
#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class LandTrigger : public engine::Component {
  public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

// Registers LandTrigger.
void RegisterLandTrigger(engine::TypeRegistry& registry);

}  // namespace game
