#pragma once
// SeeCamera: a self-contained orbit camera a scene may carry (a singleton). Every frame after
// all updates: x += TouchHorizontal × turnSpeed × dt; y += TouchVertical × turnSpeed × dt, held
// in [-70, 30]; with a target it sits at target + Euler(y, x, 0) · distance and looks at it.
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class SeeCamera : public engine::Component {
  public:
    static engine::Ref<SeeCamera>& Instance() { return engine::InstanceSlot<SeeCamera>(); }

    engine::Vector3 distance;  // offset from the target, metres
    engine::Ref<engine::Transform> target;
    float turnSpeed = 2.0f;  // "TurnSpeed" at creation
    float x = 0.0f, y = 0.0f;

    void Awake() override;
    void LateUpdate() override;
};

// Registers SeeCamera's configurable fields.
void RegisterSeeCamera(engine::TypeRegistry& registry);

}  // namespace game
