/*
 * Orbits a target from mouse movement in the physics step. Start seeds the angles from the
 * object's current orientation; FixedUpdate adds input to them, eases the rotation toward them and
 * derives the position from the result.
 */
#include "game/character/camera/MouseOrbitSimple.h"

#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/runtime/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace game {

void MouseOrbitSimple::Start() {
    playerCam = engine::Camera::main();
    engine::Vector3 e = transform().localEulerAngles();
    x = e.y;
    y = e.x;
    z = e.z;
}

void MouseOrbitSimple::FixedUpdate() {
    if (!PlayerCamTarget) return;
    y += engine::Input::GetAxis("Mouse Y") * ySpeed * -0.02f;
    // Pitch is not limited here, so the camera can pass over the top; flipping the sign then keeps
    // a sideways drag turning the view the same way on screen.
    bool upsideDown = engine::Vector3::Dot(transform().up(), engine::Vector3::down()) > 0.0f;
    x += engine::Input::GetAxis("Mouse X") * xSpeed * distance * (upsideDown ? -0.02f : 0.02f);
    // A step of 0.02 s covers a tenth of the remaining turn. The position below uses this eased
    // rotation, which keeps the target centred while the turn catches up.
    engine::Quaternion r = engine::Quaternion::Lerp(
        transform().rotation(), engine::Quaternion::Euler(y, x, 0.0f), engine::Time::deltaTime() * 5.0f);
    transform().SetRotation(r);
    transform().SetPosition(PlayerCamTarget->position() + r * engine::Vector3{0.0f, 0.0f, -distance});
}

// With a target set, the next FixedUpdate overwrites the position, so one nudge lasts until then.
void MouseOrbitSimple::cameraHyperDrive() {
    engine::Vector3 nudge = engine::Context::Current().Random().InsideUnitSphere() * 0.5f;
    transform().SetLocalPosition(transform().localPosition() + nudge);
}

void RegisterMouseOrbitSimple(engine::TypeRegistry& reg) {
    reg.Component<MouseOrbitSimple>("MouseOrbitSimple")
        .Field("PlayerCamTarget", &MouseOrbitSimple::PlayerCamTarget)
        .Field("distance", &MouseOrbitSimple::distance)
        .Field("xSpeed", &MouseOrbitSimple::xSpeed)
        .Field("ySpeed", &MouseOrbitSimple::ySpeed);
    reg.Method<&MouseOrbitSimple::cameraHyperDrive>("cameraHyperDrive");
}

}  // namespace game
