/*
 * Orbits a target at a fixed offset, steered by touch. The angles are updated even without a
 * target, so one assigned later is viewed from the direction reached by then.
 */
#include "game/character/camera/SeeCamera.h"

#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/profile/PrefKeys.h"

namespace game {

void SeeCamera::Awake() {
    Instance() = this;
    // Read once, so a setting changed later does not reach this instance.
    turnSpeed = engine::PlayerPrefs::GetFloat(PrefKeys::TurnSpeed, 2.0f);
}

void SeeCamera::LateUpdate() {
    float dt = engine::Time::deltaTime();
    x += engine::Input::GetAxis("TouchHorizontal") * turnSpeed * dt;
    y += engine::Input::GetAxis("TouchVertical") * turnSpeed * dt;
    y = engine::Mathf::Clamp(y, -70.0f, 30.0f);
    if (!target) return;
    engine::Vector3 aim = target->position();
    // An offset of (0, 0, -5) with x = 90 and y = 0 puts the camera at (-5, 0, 0) from the target.
    transform().SetPosition(aim + engine::Quaternion::Euler(y, x, 0.0f) * distance);
    transform().LookAt(aim);
}

void RegisterSeeCamera(engine::TypeRegistry& reg) {
    reg.Component<SeeCamera>("SeeCamera")
        .Field("distance", &SeeCamera::distance)
        .Field("target", &SeeCamera::target)
        .Field("x", &SeeCamera::x)
        .Field("y", &SeeCamera::y);
}

}  // namespace game
