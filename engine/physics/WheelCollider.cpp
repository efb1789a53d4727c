/*
 * Answers wheel queries on demand from the attached body's velocity and a downward ray, storing
 * nothing between calls.
 */
#include "engine/physics/WheelCollider.h"

#include "engine/core/objects/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

float WheelCollider::rpm() const {
    Rigidbody* body = attachedRigidbody();
    if (!body || radius <= 0) return 0;
    // Signed, so reversing gives negative rpm; 10 m/s on a 0.5 m wheel is about 191.
    float forwardSpeed = Vector3::Dot(body->velocity(), transform().forward());
    return forwardSpeed / (2.0f * Mathf::PI * radius) * 60.0f;
}

// Writes `point` only on a hit; the first hit that passes both filters wins, so the order of
// RaycastAll matters.
bool WheelCollider::GroundHit(Vector3* point) const {
    const Transform& t = transform();
    Vector3 origin = t.TransformPoint(center);
    Vector3 down = -t.up();
    Rigidbody* own = attachedRigidbody();
    const Transform* root = &t;
    while (root->parent()) root = root->parent();
    // The ray ends at the wheel's lowest point at full drop: 0.3 + 0.5 = 0.8 m by default.
    for (const RaycastHit& hit : Physics::RaycastAll(origin, down, suspensionDistance + radius)) {
        // The vehicle's own body and colliders are not ground.
        if (own && hit.rigidbody.Get() == own) continue;
        if (hit.collider && hit.collider->transform().IsChildOf(*root)) continue;
        if (point) *point = hit.point;
        return true;
    }
    return false;
}

bool WheelCollider::isGrounded() const {
    return GroundHit(nullptr);
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    Vector3 hit;
    if (GroundHit(&hit))
        position = hit + t.up() * radius;
    else
        position = t.TransformPoint(center) - t.up() * suspensionDistance;
    // Multiplying on the right steers about the wheel's own up axis.
    rotation = t.rotation() * Quaternion::Euler(0, steerAngle, 0);
}

}  // namespace engine
