#pragma once
// PlayerConvas: the heading marker of the minimap, a canvas that sits on its target (the
// plane, then the local character) lying flat, turned to the target's heading: rotation =
// Euler(90, y, 0) with y = the target's world yaw, + 90 while its character rides a horse.
//
// Trace: `camera_target` {camera: "marker", target} when its target changes: at
// SetTarget, and once a frame for a target written directly (while its object is active).
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class CharacterControl;

class PlayerConvas : public engine::Component {
  public:
    static engine::Ref<PlayerConvas>& Instance() { return engine::InstanceSlot<PlayerConvas>(); }

    engine::Ref<engine::Transform> target;
    engine::Ref<CharacterControl> _targetChar;
    float y = 0.0f;  // the latest heading, degrees

    void Awake() override;
    void LateUpdate() override;

    // target = CurrTarget and _targetChar = its character (or none).
    void SetTarget(engine::Transform* CurrTarget);

  private:
    engine::Ref<engine::Transform> tracedTarget_;
    bool traced_ = false;
};

// Registers PlayerConvas's configurable fields.
void RegisterPlayerConvas(engine::TypeRegistry& registry);

}  // namespace game
