/*
 * Poses one wheel mesh from its collider, in one of two ways chosen by isFrontWheel, and registers
 * the references and that flag.
 */
#include "game/character/vehicles/followers/WheelAlignment.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"

namespace game {

void WheelAlignment::Update() {
    if (!m_WheelCollider || !m_WheelMesh) return;
    engine::Transform& mesh = m_WheelMesh->transform();
    if (!isFrontWheel) {
        engine::Vector3 pos;
        engine::Quaternion rot;
        // The pose is in world space, so the mesh's parent does not affect where it ends up.
        m_WheelCollider->GetWorldPose(pos, rot);
        mesh.SetPositionAndRotation(pos, rot);
        return;
    }
    engine::Vector3 e = mesh.localEulerAngles();
    mesh.SetLocalEulerAngles({e.x, m_WheelCollider->steerAngle - e.z, e.z});
    // This must follow the angle write above, because it multiplies onto the local rotation that
    // write has just set.
    if (rearWheel) mesh.SetLocalRotation(mesh.localRotation() * rearWheel->transform().localRotation());
}

void RegisterWheelAlignment(engine::TypeRegistry& reg) {
    reg.Component<WheelAlignment>("WheelAlignment")
        .Field("m_WheelCollider", &WheelAlignment::m_WheelCollider)
        .Field("m_WheelMesh", &WheelAlignment::m_WheelMesh)
        .Field("rearWheel", &WheelAlignment::rearWheel)
        .Field("isFrontWheel", &WheelAlignment::isFrontWheel);
}

}  // namespace game
