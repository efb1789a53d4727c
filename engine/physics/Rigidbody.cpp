/*
 * Collects what game code asks of a body and holds it until the physics step. Velocity writes and
 * impulses change the stored velocities at once and raise velocityDirty_, forces and accelerations
 * pile up as pending sums, and pose targets wait behind their flags. Impl::SyncBodyParameters
 * hands all of this to Bullet, and Impl::ReadBackBody then overwrites the velocities with the
 * step's result. Non-finite input is dropped before it touches any state.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/runtime/Context.h"
#include "engine/physics/world/PhysicsWorld.h"

namespace engine {

// Constraints combine as bits: 10 is X (2) plus Z (8), so (3, 4, 5) becomes (0, 4, 0).
Vector3 Rigidbody::MaskLinear(Vector3 v) const {
    if (constraints & RigidbodyConstraints::FreezePositionX) v.x = 0;
    if (constraints & RigidbodyConstraints::FreezePositionY) v.y = 0;
    if (constraints & RigidbodyConstraints::FreezePositionZ) v.z = 0;
    return v;
}

Vector3 Rigidbody::MaskAngular(Vector3 w) const {
    if (constraints & RigidbodyConstraints::FreezeRotationX) w.x = 0;
    if (constraints & RigidbodyConstraints::FreezeRotationY) w.y = 0;
    if (constraints & RigidbodyConstraints::FreezeRotationZ) w.z = 0;
    return w;
}

// Stored unmasked: frozen axes are zeroed only when SyncBodyParameters passes the velocity on, so
// velocity() can show them until then.
void Rigidbody::SetVelocity(Vector3 v) {
    if (!v.IsFinite()) {
        LogWarning("Rigidbody: non-finite velocity refused on " + gameObject().name());
        return;
    }
    velocity_ = v;
    velocityDirty_ = true;
    WakeUp();
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (!w.IsFinite()) {
        LogWarning("Rigidbody: non-finite angular velocity refused on " + gameObject().name());
        return;
    }
    angularVelocity_ = w;
    velocityDirty_ = true;
    WakeUp();
}

Vector3 Rigidbody::position() const {
    return transform().position();
}
Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}
Vector3 Rigidbody::worldCenterOfMass() const {
    return transform().TransformPoint(centerOfMass);
}

// Keeps the divisions below finite; SyncBodyParameters puts the same floor under the mass it gives
// Bullet.
static float SafeMass(float m) {
    return m > 1e-3f ? m : 1e-3f;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!force.IsFinite()) {
        LogWarning("Rigidbody: non-finite force refused on " + gameObject().name());
        return;
    }
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            // No mask needed: Bullet's linear factor removes frozen axes when the sum is applied.
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            // Multiplied by mass because Bullet divides by it later: 3 m/s² on 2 kg queues 6 N.
            pendingForce_ += force * SafeMass(mass);
            break;
        case ForceMode::Impulse:
            velocity_ += MaskLinear(force / SafeMass(mass));
            // Without this flag the changed velocity_ would not reach Bullet and the next
            // read-back would overwrite it.
            velocityDirty_ = true;
            break;
        case ForceMode::VelocityChange:
            velocity_ += MaskLinear(force);
            velocityDirty_ = true;
            break;
    }
    WakeUp();
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
    AddForce(transform().TransformDirection(force), mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    AddForce(force, mode);
    // The arm runs from the centre of mass: arm (1, 0, 0) with force (0, 10, 0) gives torque (0,
    // 0, 10).
    AddTorque(Vector3::Cross(worldPoint - worldCenterOfMass(), force), mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!torque.IsFinite()) {
        LogWarning("Rigidbody: non-finite torque refused on " + gameObject().name());
        return;
    }
    if (isKinematic) return;
    // Inertia of a unit solid sphere: I = 2/5 m r^2 with r = 1.
    float inertia = 0.4f * SafeMass(mass);
    switch (mode) {
        case ForceMode::Force:
            pendingTorque_ += torque;
            break;
        case ForceMode::Acceleration:
            pendingTorque_ += torque * inertia;
            break;
        case ForceMode::Impulse:
            // Mass 5 gives inertia 2, so an angular impulse of 4 adds 2 rad/s.
            angularVelocity_ += MaskAngular(torque / inertia);
            velocityDirty_ = true;
            break;
        case ForceMode::VelocityChange:
            angularVelocity_ += MaskAngular(torque);
            velocityDirty_ = true;
            break;
    }
    WakeUp();
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
    AddTorque(transform().TransformDirection(torque), mode);
}

void Rigidbody::MovePosition(Vector3 p) {
    if (!p.IsFinite()) return;
    hasMovePosition_ = true;
    // A later call before the step replaces this target.
    movePosition_ = p;
    WakeUp();
}

void Rigidbody::MoveRotation(Quaternion q) {
    if (!q.IsFinite()) return;
    hasMoveRotation_ = true;
    moveRotation_ = q.Normalized();
    WakeUp();
}

void Rigidbody::OnEnable() {
    GetContext().GetSystem<PhysicsWorld>().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (auto* world = GetContext().FindSystem<PhysicsWorld>()) world->RemoveBody(*this);
}

}  // namespace engine
