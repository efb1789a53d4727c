#pragma once
// A static triangle-mesh collider: `vertices` (local, metres) and `triangles` (three indices
// each), one-sided (hit from the side the winding's normal faces). Meant for static level
// geometry; under a Rigidbody it suits kinematic bodies only (a concave shape gives a dynamic
// body poor contacts). Bad indices are refused with a log line and the mesh left out.
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
  public:
    MeshCollider() : Collider(ColliderShape::Mesh) {}
    std::vector<Vector3> vertices;
    std::vector<int> triangles;

    bool IsValid() const;
    Bounds LocalBounds() const override;
};

}  // namespace engine
