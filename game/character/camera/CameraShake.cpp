/*
 * Offsets a transform at random around a remembered rest position until a countdown runs out, with
 * Awake choosing the transform, OnEnable capturing its rest position and Update using both.
 */
#include "game/character/camera/CameraShake.h"

#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/runtime/Time.h"

namespace game {

void CameraShake::Awake() {
    if (!camTransform) camTransform = &transform();
}

void CameraShake::OnEnable() {
    if (camTransform) originalPos = camTransform->localPosition();
}

void CameraShake::Update() {
    if (!camTransform) return;
    if (shake > 0.0f) {
        engine::Vector3 offset = engine::Context::Current().Random().InsideUnitSphere() * shakeAmount;
        camTransform->SetLocalPosition(originalPos + offset);
        // With decreaseFactor 2, a shake of 0.5 lasts about 0.25 seconds.
        shake -= engine::Time::deltaTime() * decreaseFactor;
    } else {
        shake = 0.0f;
        // Written at rest too, so a local position set by other code while this is enabled lasts
        // only until the next Update.
        camTransform->SetLocalPosition(originalPos);
    }
}

void RegisterCameraShake(engine::TypeRegistry& reg) {
    reg.Component<CameraShake>("CameraShake")
        .Field("camTransform", &CameraShake::camTransform)
        .Field("shake", &CameraShake::shake)
        .Field("shakeAmount", &CameraShake::shakeAmount)
        .Field("decreaseFactor", &CameraShake::decreaseFactor);
}

}  // namespace game
