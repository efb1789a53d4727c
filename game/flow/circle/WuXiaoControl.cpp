/*
 * Publishes the follower as the shared instance and places its object under the target each frame.
 */
#include "game/flow/circle/WuXiaoControl.h"

#include "engine/core/reflection/TypeRegistry.h"
#include "game/shared/CameraTargetTrace.h"

namespace game {

void WuXiaoControl::Awake() {
    Instance() = this;
    highOffset = 1050.0f;
}

void WuXiaoControl::Update() {
    // Runs before the null check, so losing the target is traced too.
    TraceCameraTarget("fog", targetMove, tracedTarget_, traced_);
    if (!targetMove) return;
    engine::Vector3 p = targetMove->position();
    // A target at height 1200 puts the object at 150.
    transform().SetPosition({p.x, p.y - highOffset, p.z});
}

void RegisterWuXiaoControl(engine::TypeRegistry& reg) {
    reg.Component<WuXiaoControl>("WuXiaoControl")
        .Field("targetMove", &WuXiaoControl::targetMove)
        .Field("highOffset", &WuXiaoControl::highOffset);
}

}  // namespace game
