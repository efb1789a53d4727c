/*
 * Follows a target with the minimap camera and turns the HUD's direction marks to match. SetTarget
 * looks up the target's CharacterControl once, and LateUpdate reads the pair each frame, so the
 * riding correction belongs to the character last passed to SetTarget.
 */
#include "game/character/camera/MiniMapCamera.h"

#include "engine/core/reflection/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "game/character/CharacterControl.h"
#include "game/shared/CameraTargetTrace.h"
#include "game/ui/hud/GameOnThePadPanel.h"

namespace game {

void MiniMapCamera::Awake() {
    Instance() = this;
}

void MiniMapCamera::SetTarget(engine::Transform* CurrTarget) {
    target = CurrTarget;
    _targetChar = CurrTarget ? CurrTarget->gameObject().GetComponent<CharacterControl>() : nullptr;
    // Traced here too: the match may keep this object hidden while it aims it.
    TraceCameraTarget("minimap", target, tracedTarget_, traced_);
}

void MiniMapCamera::LateUpdate() {
    // Traced ahead of the early return, so a target change is still noticed while the big map is
    // open.
    TraceCameraTarget("minimap", target, tracedTarget_, traced_);
    if (isBigMap || !target) return;
    // A target yaw of 30 gives y = 120 on foot and -150 while riding.
    float a = (_targetChar && _targetChar->_ridingHorse) ? -180.0f : 90.0f;
    y = target->eulerAngles().y + a;
    engine::Vector3 p = target->position();
    // 250 is a world height, not an offset, so the target's own altitude does not move the camera.
    transform().SetPosition({p.x, 250.0f, p.z});
    engine::Quaternion heading = engine::Quaternion::Euler(0.0f, 0.0f, -y);
    if (DirIcon) DirIcon->SetRotation(heading);
    // The gunfire-direction ring turns with the icon.
    if (GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get())
        if (!hud->SoundDir.empty() && hud->SoundDir.front())
            if (engine::Transform* ring = hud->SoundDir.front()->transform().parent())
                ring->SetRotation(DirIcon ? DirIcon->rotation() : heading);
}

void RegisterMiniMapCamera(engine::TypeRegistry& reg) {
    reg.Component<MiniMapCamera>("MiniMapCamera")
        .Field("target", &MiniMapCamera::target)
        .Field("isBigMap", &MiniMapCamera::isBigMap)
        .Field("DirIcon", &MiniMapCamera::DirIcon);
}

}  // namespace game
