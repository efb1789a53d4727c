#pragma once
// A wheel collider as recorded state: drive inputs are stored for game code and tests to read,
// and no tyre model acts on the body (vehicles are moved by their own code). `rpm` follows
// the attached body's speed along the wheel's forward axis; GetWorldPose places the wheel on
// the ground below it (a ray against everything but its own body) or at full suspension drop.
#include "engine/physics/Collider.h"

namespace engine {

class WheelCollider : public Collider {
  public:
    WheelCollider() : Collider(ColliderShape::Wheel) {}
    Vector3 center{};
    float radius = 0.5f;
    float suspensionDistance = 0.3f;
    float mass = 20.0f;
    float steerAngle = 0;   // degrees about the local up axis
    float motorTorque = 0;  // N m
    float brakeTorque = 0;  // N m

    float rpm() const;
    bool isGrounded() const;
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    Bounds LocalBounds() const override { return {center, Vector3{radius, radius, radius}}; }

  private:
    bool GroundHit(Vector3* point) const;
};

}  // namespace engine
