/*
 * Points a bone along the camera's view while its character aims a rifle. Start finds the
 * character, and LateUpdate first decides canAim from the aim and cover state, then turns the
 * bone.
 */
#include "game/character/camera/lookAt.h"

#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Time.h"
#include "engine/render/Camera.h"
#include "game/character/CharacterControl.h"

namespace game {

void lookAt::Start() {
    // Walks upward from its own object and stops at the nearest character.
    for (engine::Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<CharacterControl>()) {
            ptrCharContrlScript = c;
            objPlayer = &t->gameObject();
            break;
        }
}

void lookAt::LateUpdate() {
    CharacterControl* c = ptrCharContrlScript.Get();
    if (!c || !c->rifleAiming) {
        canAim = false;
        // A negative value means no wait is running, so each new aim from cover waits afresh.
        wallAimSince_ = -1.0f;
        return;
    }
    // Once true, canAim holds until the aim is released, so moving into cover in mid-aim does not
    // interrupt it.
    if (!c->atWall) {
        canAim = true;
    } else {
        float now = engine::Time::time();
        if (wallAimSince_ < 0.0f) wallAimSince_ = now;
        // Aiming from cover at 10.0 s allows the turn from 10.4 s; the small slack absorbs float
        // rounding.
        if (now - wallAimSince_ >= 0.4f - 1e-6f) canAim = true;
    }
    if (!canAim || !boneToRotate) return;
    engine::Camera* cam = c->m_mainCam.Get();
    if (!cam) return;
    engine::Transform& camT = cam->transform();
    boneToRotate->LookAt(camT.position() + camT.forward() * 10.0f);
    engine::Quaternion q = boneToRotate->rotation();
    boneToRotate->Rotate({OffsetX + q.x, OffsetY + q.y, OffsetZ + q.z});
}

void RegisterlookAt(engine::TypeRegistry& reg) {
    reg.Component<lookAt>("lookAt")
        .Field("boneToRotate", &lookAt::boneToRotate)
        .Field("OffsetX", &lookAt::OffsetX)
        .Field("OffsetY", &lookAt::OffsetY)
        .Field("OffsetZ", &lookAt::OffsetZ);
}

}  // namespace game
