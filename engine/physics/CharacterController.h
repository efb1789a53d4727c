#pragma once
// A character-controller body: an upright capsule moved only by Move, which collides and
// slides instead of passing through.
//
// Move(delta) runs three sweeps against the world, as kinematic character controllers do:
// up (the rising part of delta, plus stepOffset when walking so that low steps are climbed),
// side (the horizontal part, sliding along what it meets; a surface steeper than slopeLimit
// acts as a vertical wall, so it cannot be walked up), down (the falling part, plus the step
// taken). `skinWidth` is the gap kept to surfaces; contacts within it count, so a body at
// rest on the ground reads isGrounded. isGrounded, velocity and collisionFlags describe the
// last Move. Sweeps see every solid collider but the body's own, and respect the layer
// collision matrix; triggers are passed through (and report the body as usual).
// `enabled` off: Move does nothing and the capsule leaves the world. `detectCollisions` off:
// the capsule leaves the world (no queries, triggers or rigid bodies meet it) while Move
// still collides. The capsule ignores the object's rotation; scale stretches it (radius by
// the larger of x and z, height by y).
#include "engine/core/objects/MotionBody.h"
#include "engine/physics/Collider.h"

namespace engine {

namespace CollisionFlags {
inline constexpr int None = 0;
inline constexpr int Sides = 1;
inline constexpr int Above = 2;
inline constexpr int Below = 4;
}  // namespace CollisionFlags

class CharacterController : public Collider, public MotionBody {
  public:
    CharacterController() : Collider(ColliderShape::Character) {}

    float radius = 0.5f;
    float height = 2.0f;
    Vector3 center{};
    float slopeLimit = 45.0f;  // degrees
    float stepOffset = 0.3f;   // metres
    float skinWidth = 0.08f;   // metres
    float minMoveDistance = 0.001f;
    bool detectCollisions = true;

    // Moves by `delta` (world, metres) with collisions; returns CollisionFlags bits.
    int Move(Vector3 delta);
    // Moves at `speed` (m/s, horizontal; its y is ignored) for this frame's deltaTime with
    // gravity accumulating while airborne; returns isGrounded.
    bool SimpleMove(Vector3 speed);
    void MoveBody(Vector3 delta) override { Move(delta); }

    bool isGrounded() const { return (flags_ & CollisionFlags::Below) != 0; }
    int collisionFlags() const { return flags_; }
    // The displacement of the last Move divided by the frame time.
    Vector3 velocity() const { return velocity_; }

    Bounds LocalBounds() const override;
    // Capsule dimensions after the object's scale.
    float ScaledRadius() const;
    float ScaledHeight() const;

  private:
    friend class PhysicsWorld;
    int flags_ = 0;
    Vector3 velocity_{};
    float fallSpeed_ = 0;  // SimpleMove's accumulated vertical speed
};

}  // namespace engine
