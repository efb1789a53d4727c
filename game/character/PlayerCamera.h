#pragma once
// PlayerCamera: the scene camera that follows one target (the plane, the local character, a
// spectated player).
//
// This is the seed of the class: the scene singleton and its target, which the match
// controller points at the waiting room's camera target. Following, orbiting and the rest of
// the camera come with the camera itself.
#include "engine/core/Component.h"
#include "engine/core/Context.h"
#include "engine/core/Transform.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class PlayerCamera : public engine::Component {
  public:
    static engine::Ref<PlayerCamera>& Instance() { return engine::InstanceSlot<PlayerCamera>(); }

    // What the camera follows; none leaves it where it stands.
    engine::Ref<engine::Transform> target;

    void Awake() override;
};

// Registers PlayerCamera's configurable fields and the methods called on it by name.
void RegisterPlayerCamera(engine::TypeRegistry& registry);

}  // namespace game
