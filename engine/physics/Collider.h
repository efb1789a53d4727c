#pragma once
// The base of every collider: a shape attached to an object, solid or a trigger.
//
// A collider's world pose follows its Transform (position, rotation, lossy scale): the world is
// told when the transform or a parent moves and reads it before the next step or query, so
// moving or scaling an object moves its collider with no call. `enabled` is the component flag; a disabled
// collider, or one on an inactive object, is absent from the world. A collider belongs to the nearest
// Rigidbody above it (attachedRigidbody), which moves it; without one it is static.
#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct Entry;
}

// An axis-aligned box in world space.
struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    bool Contains(Vector3 p) const {
        Vector3 d = p - center;
        return std::fabs(d.x) <= extents.x && std::fabs(d.y) <= extents.y && std::fabs(d.z) <= extents.z;
    }
    static Bounds FromMinMax(Vector3 lo, Vector3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
};

enum class ColliderShape { Box, Sphere, Capsule, Terrain, Mesh, Character, Wheel };

class Collider : public Component {
  public:
    // A trigger reports overlaps (OnTriggerEnter/Stay/Exit) and never blocks or is hit by queries.
    bool isTrigger = false;

    ColliderShape shape() const { return shape_; }
    // The nearest Rigidbody on this object or above it; null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // World-space bounding box of the shape at the transform's current pose.
    Bounds bounds() const;
    // The shape's box in the collider's own (unscaled transform) space, before the pose.
    virtual Bounds LocalBounds() const = 0;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    explicit Collider(ColliderShape shape) : shape_(shape) {}

  private:
    friend class PhysicsWorld;
    ColliderShape shape_;
    physics_detail::Entry* entry_ = nullptr;
    // attachedRigidbody's last answer, good while Transform::StructureVersion is unchanged.
    mutable Rigidbody* attachedRigidbody_ = nullptr;
    mutable uint64_t attachedVersion_ = 0;
};

}  // namespace engine
