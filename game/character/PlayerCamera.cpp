/*
 * Turns touch input into yaw and pitch and places the camera on a sphere around its target. Awake
 * seeds the angles and reads the saved sensitivity; LateUpdate then accumulates the angles in x
 * and y and derives the transform from them. AvoidCollisions acts on the view only through
 * distance, which the next LateUpdate uses as the radius.
 */
#include "game/character/PlayerCamera.h"

#include <algorithm>

#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/shared/CameraTargetTrace.h"

namespace game {

void PlayerCamera::Awake() {
    Instance() = this;
    x = 250.0f;
    y = -40.0f;
    turnSpeed = engine::PlayerPrefs::GetFloat(PrefKeys::TurnSpeed, 2.0f);
    lingMin = engine::PlayerPrefs::GetFloat(PrefKeys::LingMin, 0.5f);
}

void PlayerCamera::LateUpdate() {
    // Comes before the early return below, so that losing the target reaches the trace as well.
    TraceCameraTarget("scene", target, tracedTarget_, traced_);
    float dt = engine::Time::deltaTime();
    // With the axis at 1, turnSpeed 2 and lingMin 0.5 this adds 0.5 × 5.2 × 1.2 = 3.12 degrees per
    // second, whatever the frame rate.
    x += dt * lingMin * (engine::Input::GetAxis("TouchHorizontal") * turnSpeed * 2.6f) * 1.2f;
    y += dt * lingMin * (engine::Input::GetAxis("TouchVertical") * turnSpeed * 2.6f) * 1.2f;
    y = engine::Mathf::Clamp(y, -70.0f, 30.0f);
    if (!target) return;
    engine::Vector3 aim = target->position();
    transform().SetPosition(aim +
                            engine::Quaternion::Euler(y, x, 0.0f) * engine::Vector3{0.0f, 0.0f, distance});
    transform().LookAt(aim);
}

void PlayerCamera::SetClippingPlanesFar() {
    if (auto* cam = GetComponent<engine::Camera>()) cam->SetClippingPlanesFar(250.0f);
}

void PlayerCamera::AvoidCollisions() {
    if (!target || !camOrigin) return;
    engine::RaycastHit hit;
    if (engine::Physics::Linecast(target->position(), camOrigin->position(), hit)) wallHitPos = hit.point;
    tempDist = std::min(engine::Vector3::Distance(wallHitPos, transform().position()), distanceMax);
    // Closes a share of the gap per call: at dt 0.02 the share is 0.2, so a distance of 6 becomes
    // 5 when tempDist is 1.
    distance = engine::Mathf::Lerp(distance, tempDist, engine::Time::deltaTime() * 10.0f);
}

void RegisterPlayerCamera(engine::TypeRegistry& reg) {
    reg.Component<PlayerCamera>("PlayerCamera")
        .Field("distance", &PlayerCamera::distance)
        .Field("target", &PlayerCamera::target)
        .Field("camOrigin", &PlayerCamera::camOrigin)
        .Field("distanceMax", &PlayerCamera::distanceMax)
        .Field("mainCamera", &PlayerCamera::mainCamera);
    reg.Method<&PlayerCamera::SetClippingPlanesFar>("SetClippingPlanesFar");
}

}  // namespace game
