#pragma once
// WuXiaoControl: the fog follower, an effect object that stays a fixed distance below whatever
// the camera follows (the plane, then the jumping character, then a spectated player).
//
// Trace: `camera_target` {camera: "fog", target: object name or null} whenever its target
// differs from the one it traced last (checked once a frame, whoever wrote the field).
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class WuXiaoControl : public engine::Component {
  public:
    static engine::Ref<WuXiaoControl>& Instance() { return engine::InstanceSlot<WuXiaoControl>(); }

    engine::Ref<engine::Transform> targetMove;  // what the follower follows
    float highOffset = 0.0f;                    // metres below the target; 1050 from creation

    void Awake() override;
    void Update() override;

  private:
    engine::Ref<engine::Transform> tracedTarget_;
    bool traced_ = false;
};

// Registers WuXiaoControl's configurable fields.
void RegisterWuXiaoControl(engine::TypeRegistry& registry);

}  // namespace game
