#pragma once
// A static triangle-mesh collider: `vertices` (local, metres) and `triangles` (three indices
// each). Meant for static level geometry: under a moving Rigidbody it only takes part when the
// body is kinematic. Bad indices are refused with a log line and the mesh left out.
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
