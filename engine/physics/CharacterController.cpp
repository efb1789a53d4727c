/*
 * Moves a character by handing displacements to the physics world, which owns the collision work.
 * SimpleMove adds a fall speed kept between calls and goes through Move.
 */
#include "engine/physics/CharacterController.h"

#include "engine/core/runtime/Context.h"
#include "engine/physics/world/PhysicsWorld.h"

namespace engine {

// Refused moves return the flags of the last one.
int CharacterController::Move(Vector3 delta) {
    if (!isActiveAndEnabled()) return flags_;
    if (!delta.IsFinite()) {
        LogWarning("CharacterController: non-finite move refused on " + gameObject().name());
        return flags_;
    }
    return GetContext().GetSystem<PhysicsWorld>().MoveCharacter(*this, delta);
}

bool CharacterController::SimpleMove(Vector3 speed) {
    if (!isActiveAndEnabled()) return isGrounded();
    float dt = GetContext().Time().deltaTime;
    Vector3 g = GetContext().GetSystem<PhysicsWorld>().gravity();
    // Starting from zero, a grounded step still presses down by one frame of gravity.
    if (isGrounded()) fallSpeed_ = 0;
    fallSpeed_ += g.y * dt;
    Move(Vector3{speed.x, 0, speed.z} * dt + Vector3{0, fallSpeed_ * dt, 0});
    // Landing ends the fall, so its speed does not carry over.
    if (isGrounded()) fallSpeed_ = 0;
    return isGrounded();
}

float CharacterController::ScaledRadius() const {
    Vector3 s = transform().lossyScale();
    return radius * std::max(std::fabs(s.x), std::fabs(s.z));
}

float CharacterController::ScaledHeight() const {
    return height * std::fabs(transform().lossyScale().y);
}

Bounds CharacterController::LocalBounds() const {
    // A height below twice the radius gives a sphere.
    float half = std::max(height * 0.5f, radius);
    return {center, Vector3{radius, half, radius}};
}

}  // namespace engine
