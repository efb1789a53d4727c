#pragma once
// A sphere collider: `radius` (metres) around `center` (local). A non-uniform scale uses its
// largest axis, so the shape stays a sphere.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
  public:
    SphereCollider() : Collider(ColliderShape::Sphere) {}
    Vector3 center{};
    float radius = 0.5f;
    Bounds LocalBounds() const override { return {center, Vector3{radius, radius, radius}}; }
};

}  // namespace engine
