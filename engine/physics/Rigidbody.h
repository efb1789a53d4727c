#pragma once
// A rigid body: makes its object (and the colliders on it and below it) move under forces,
// gravity and contacts.
//
// State lives on the component and the physics world applies it at the next step: forces and
// torques accumulate until the step (ForceMode::Force and Acceleration), impulses and velocity
// changes act on the velocity at once, and velocity writes are taken as they are. After each
// step the body's pose is written to the Transform; a Transform moved by game code between
// steps teleports the body. `constraints` are the engine's bit codes (RigidbodyConstraints):
// a frozen axis neither moves nor turns, whatever forces or velocity writes say.
// Drag is the engine's simple model: each step v *= max(0, 1 - drag * dt), the same for the
// angular velocity with angularDrag. The centre of mass is the object's origin moved by
// `centerOfMass` (local), not derived from the colliders.
#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct Body;
}

enum class ForceMode {
    Force = 0,           // newtons, over the step (divided by mass)
    Impulse = 1,         // newton-seconds, at once (divided by mass)
    VelocityChange = 2,  // metres per second, at once (mass ignored)
    Acceleration = 5,    // metres per second squared, over the step (mass ignored)
};

namespace RigidbodyConstraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 2;
inline constexpr int FreezePositionY = 4;
inline constexpr int FreezePositionZ = 8;
inline constexpr int FreezePosition = 14;
inline constexpr int FreezeRotationX = 16;
inline constexpr int FreezeRotationY = 32;
inline constexpr int FreezeRotationZ = 64;
inline constexpr int FreezeRotation = 112;
inline constexpr int FreezeAll = 126;
}  // namespace RigidbodyConstraints

// Final: the body of a collider is found by exact type (Collider::attachedRigidbody).
class Rigidbody final : public Component {
  public:
    float mass = 1.0f;          // kilograms; values at or below 0 are taken as 1e-3
    float drag = 0.0f;          // 1/s
    float angularDrag = 0.05f;  // 1/s
    bool useGravity = true;
    bool isKinematic = false;  // moved only by its Transform and MovePosition/MoveRotation
    bool detectCollisions = true;
    int constraints = RigidbodyConstraints::None;
    Vector3 centerOfMass{};           // local offset from the object's origin
    float maxAngularVelocity = 7.0f;  // rad/s

    Vector3 velocity() const { return velocity_; }
    void SetVelocity(Vector3 v);
    // Radians per second, world axes.
    Vector3 angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(Vector3 w);
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 worldCenterOfMass() const;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    // Torque in N m (Force) or the matching angular quantities for the other modes; the inertia
    // used is that of a unit sphere of the body's mass (a plain, shape-independent model).
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // Moves the body to the pose at the next step (a kinematic body sweeps there and pushes
    // what it meets; a dynamic one is placed there).
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);
    bool IsSleeping() const { return sleeping_; }
    void WakeUp() {
        sleeping_ = false;
        wake_ = true;
    }
    void Sleep() { sleeping_ = true; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    Vector3 MaskLinear(Vector3 v) const;
    Vector3 MaskAngular(Vector3 w) const;

    Vector3 velocity_{};
    Vector3 angularVelocity_{};
    Vector3 pendingForce_{};   // world, N (mass already applied for Acceleration)
    Vector3 pendingTorque_{};  // world, N m
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    Vector3 movePosition_{};
    Quaternion moveRotation_{};
    bool velocityDirty_ = false;  // written by game code since the last step
    bool sleeping_ = false;
    bool wake_ = false;
    physics_detail::Body* body_ = nullptr;
};

}  // namespace engine
