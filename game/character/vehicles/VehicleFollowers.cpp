/*
 * Copies wheel and target state onto a vehicle's meshes and a bone, with no data passed from one
 * component to another. Each update method returns before touching a transform when a reference it
 * cannot do without is unset. Chain runs in the physics step, the other wheel parts in Update and
 * lookAtBike in LateUpdate. The function at the end registers the types and the fields that
 * templates can fill.
 */
#include "game/character/vehicles/VehicleFollowers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"

namespace game {

void Chain::FixedUpdate() {
    if (!rearWheel || !chain) return;
    // The height is assigned and not added, so repeated steps do not drift: a wheel at local y
    // 0.15 puts the chain at 0.3.
    Ypos = rearWheel->transform().localPosition().y;
    engine::Vector3 p = chain->transform().localPosition();
    chain->transform().SetLocalPosition({p.x, Ypos * 2.0f, p.z});
}

void FrontWing::Update() {
    if (!frontWheel || !FrontFork) return;
    Zpos = frontWheel->transform().localPosition().z;
    engine::Vector3 p = FrontFork->transform().localPosition();
    FrontFork->transform().SetLocalPosition({p.x, p.y, Zpos});
}

void WheelAlignment::Update() {
    if (!m_WheelCollider || !m_WheelMesh) return;
    engine::Transform& mesh = m_WheelMesh->transform();
    if (!isFrontWheel) {
        engine::Vector3 pos;
        engine::Quaternion rot;
        m_WheelCollider->GetWorldPose(pos, rot);
        mesh.SetPositionAndRotation(pos, rot);
        return;
    }
    engine::Vector3 e = mesh.localEulerAngles();
    // The mesh's own z angle is taken off the steer angle: steering 20 with a z of 5 gives a yaw
    // of 15.
    mesh.SetLocalEulerAngles({e.x, m_WheelCollider->steerAngle - e.z, e.z});
    if (rearWheel) mesh.SetLocalRotation(mesh.localRotation() * rearWheel->transform().localRotation());
}

void WheelAlignment_Script::Update() {
    if (!CorrespondingCollider) return;
    engine::WheelCollider& wheel = *CorrespondingCollider;
    engine::Transform& ct = wheel.transform();
    engine::Vector3 centre = ct.TransformPoint(wheel.center);
    engine::RaycastHit hit;
    // With suspension 0.2 and radius 0.3 the ray is 0.5 long. Ground 0.4 below the centre puts the
    // mesh 0.1 below it; ground at full reach gives 0.2, which equals the miss branch, so the mesh
    // does not jump between the two.
    if (engine::Physics::Raycast(centre, ct.up() * -1.0f, hit, wheel.suspensionDistance + wheel.radius))
        transform().SetPosition(hit.point + ct.up() * wheel.radius);
    else
        transform().SetPosition(centre - ct.up() * wheel.suspensionDistance);
    if (itsTank) wheel.steerAngle = 0;
    transform().SetRotation(ct.rotation() * engine::Quaternion::Euler({RotationValue, wheel.steerAngle, 0}));
    // One turn per minute is 360 / 60 = 6 degrees per second.
    RotationValue += wheel.rpm() * 6.0f * engine::Time::deltaTime();
}

void lookAtBike::LateUpdate() {
    if (!boneToRotate || !objToLook) return;
    boneToRotate->LookAt(objToLook->position(), objToLook->right());
    boneToRotate->Rotate({boneToRotate->localRotation().x + OffsetX, OffsetY, OffsetZ});
}

// Ypos, Zpos and RotationValue are working values of the update methods and are left out of the
// registered fields.
void RegisterVehicleFollowers(engine::TypeRegistry& reg) {
    reg.Component<Chain>("Chain").Field("rearWheel", &Chain::rearWheel).Field("chain", &Chain::chain);
    reg.Component<FrontWing>("FrontWing")
        .Field("frontWheel", &FrontWing::frontWheel)
        .Field("FrontFork", &FrontWing::FrontFork);
    reg.Component<WheelAlignment>("WheelAlignment")
        .Field("m_WheelCollider", &WheelAlignment::m_WheelCollider)
        .Field("m_WheelMesh", &WheelAlignment::m_WheelMesh)
        .Field("rearWheel", &WheelAlignment::rearWheel)
        .Field("isFrontWheel", &WheelAlignment::isFrontWheel);
    reg.Component<WheelAlignment_Script>("WheelAlignment_Script")
        .Field("CorrespondingCollider", &WheelAlignment_Script::CorrespondingCollider)
        .Field("itsTank", &WheelAlignment_Script::itsTank);
    reg.Component<lookAtBike>("lookAtBike")
        .Field("boneToRotate", &lookAtBike::boneToRotate)
        .Field("OffsetX", &lookAtBike::OffsetX)
        .Field("OffsetY", &lookAtBike::OffsetY)
        .Field("OffsetZ", &lookAtBike::OffsetZ)
        .Field("objToLook", &lookAtBike::objToLook);
    reg.Component<CarCollision>("CarCollision");
}

}  // namespace game
