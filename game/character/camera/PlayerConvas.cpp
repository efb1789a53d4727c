/*
 * Lays the minimap's heading marker on its target and turns it with the target's yaw. SetTarget
 * stores the transform together with its character, which LateUpdate consults for the riding
 * correction.
 */
#include "game/character/camera/PlayerConvas.h"

#include "engine/core/reflection/TypeRegistry.h"
#include "game/character/CharacterControl.h"
#include "game/shared/CameraTargetTrace.h"

namespace game {

void PlayerConvas::Awake() {
    Instance() = this;
}

void PlayerConvas::SetTarget(engine::Transform* CurrTarget) {
    target = CurrTarget;
    _targetChar = CurrTarget ? CurrTarget->gameObject().GetComponent<CharacterControl>() : nullptr;
    // Traced here too: the match may keep this object hidden while it aims it.
    TraceCameraTarget("marker", target, tracedTarget_, traced_);
}

void PlayerConvas::LateUpdate() {
    // Runs before the target test, so a change to no target is passed on too.
    TraceCameraTarget("marker", target, tracedTarget_, traced_);
    if (!target) return;
    y = target->eulerAngles().y;
    // A yaw of 30 becomes 120 while riding.
    if ((_targetChar && _targetChar->_ridingHorse)) y += 90.0f;
    transform().SetRotation(engine::Quaternion::Euler(90.0f, y, 0.0f));
    transform().SetPosition(target->position());
}

void RegisterPlayerConvas(engine::TypeRegistry& reg) {
    reg.Component<PlayerConvas>("PlayerConvas").Field("target", &PlayerConvas::target);
}

}  // namespace game
