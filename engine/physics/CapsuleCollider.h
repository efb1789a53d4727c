#pragma once
// A capsule collider: `radius` and total `height` (end to end, metres) along the local axis
// `direction` (0 x, 1 y, 2 z) around `center`. A height below twice the radius is a sphere.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
  public:
    CapsuleCollider() : Collider(ColliderShape::Capsule) {}
    Vector3 center{};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    Bounds LocalBounds() const override {
        Vector3 e{radius, radius, radius};
        float half = std::max(height * 0.5f, radius);
        if (direction >= 0 && direction <= 2) e[direction] = half;
        return {center, e};
    }
};

}  // namespace engine
