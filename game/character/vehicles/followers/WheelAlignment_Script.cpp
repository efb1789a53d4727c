/*
 * Places and turns its own object from a wheel collider, using a downward ray for the height and a
 * running angle for the spin.
 */
#include "game/character/vehicles/followers/WheelAlignment_Script.h"

#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Time.h"
#include "engine/physics/Physics.h"

namespace game {

void WheelAlignment_Script::Update() {
    if (!CorrespondingCollider) return;
    engine::WheelCollider& wheel = *CorrespondingCollider;
    engine::Transform& ct = wheel.transform();
    engine::Vector3 centre = ct.TransformPoint(wheel.center);
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(centre, ct.up() * -1.0f, hit, wheel.suspensionDistance + wheel.radius))
        transform().SetPosition(hit.point + ct.up() * wheel.radius);
    else
        transform().SetPosition(centre - ct.up() * wheel.suspensionDistance);
    // Zero is written to the collider itself, before the rotation below reads it, so both the
    // physics wheel and the mesh stay straight.
    if (itsTank) wheel.steerAngle = 0;
    transform().SetRotation(ct.rotation() * engine::Quaternion::Euler({RotationValue, wheel.steerAngle, 0}));
    // The angle is advanced after it has been used, so a frame shows the total up to the frame
    // before. At 100 rpm and a 0.02 s frame it grows by 12 degrees.
    RotationValue += wheel.rpm() * 6.0f * engine::Time::deltaTime();
}

void RegisterWheelAlignment_Script(engine::TypeRegistry& reg) {
    reg.Component<WheelAlignment_Script>("WheelAlignment_Script")
        .Field("CorrespondingCollider", &WheelAlignment_Script::CorrespondingCollider)
        .Field("itsTank", &WheelAlignment_Script::itsTank);
}

}  // namespace game
