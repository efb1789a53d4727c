#pragma once
// LandTriggerOffline: the offline drop zone, on the island's drop-zone volume. When the plane
// (a collider tagged "Plane") enters it, the offline match controller may let the player jump
// (canLeave) and the HUD shows the leave button; when the plane leaves it with the player still
// aboard, the player jumps. Without an offline match controller (the online scene places the
// same island) it does nothing.
#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
class Collider;
}  // namespace engine

namespace game {

class LandTriggerOffline : public engine::Component {
  public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

void RegisterLandTriggerOffline(engine::TypeRegistry& registry);

}  // namespace game
