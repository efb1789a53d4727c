#pragma once
// MiniMapCamera: the camera of the minimap. It hangs 250 m above its target (the plane, then
// the local character, then a spectated player), keeping its own fixed downward orientation,
// and turns the heading icon `DirIcon` (and the HUD's gunfire-direction ring with it) to the
// target's heading. It holds still while the big map is open.
//
// Heading: y = the target's world yaw + 90, or - 180 while the target's character rides a
// horse (the horse model faces another way); the icon takes Euler(0, 0, -y).
//
// Trace: `camera_target` {camera: "minimap", target} when its target changes: at
// SetTarget, and once a frame for a target written directly (while its object is active).
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class CharacterControl;

class MiniMapCamera : public engine::Component {
  public:
    static engine::Ref<MiniMapCamera>& Instance() { return engine::InstanceSlot<MiniMapCamera>(); }

    engine::Ref<engine::Transform> target;
    bool isBigMap = false;                   // the big map is open (set by the match controllers)
    engine::Ref<engine::Transform> DirIcon;  // the heading icon of the HUD's minimap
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

// Registers MiniMapCamera's configurable fields.
void RegisterMiniMapCamera(engine::TypeRegistry& registry);

}  // namespace game
