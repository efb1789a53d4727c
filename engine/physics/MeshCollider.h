#pragma once
// A static triangle-mesh collider: vertices (local, metres) and triangles (three indices
// each), one-sided (hit from the side the winding's normal faces). Meant for static level
// geometry; under a Rigidbody it suits kinematic bodies only (a concave shape gives a dynamic
// body poor contacts). Bad indices are refused with a log line and the mesh left out.
//
// The triangles come from `vertices` and `triangles` (inline in the content) or, when
// `meshAsset` names one, from a mesh asset of the content library (a .mesh file, format in
// engine/core/scenes/Content.h), loaded and checked once per process and shared by every context:
// Vertices(), Triangles() and MeshData() hand out that one copy. A named asset that does not
// exist is logged and leaves the collider without triangles.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scenes/Content.h"
#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
  public:
    MeshCollider() : Collider(ColliderShape::Mesh) {}
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    std::string meshAsset;  // resource path of a mesh ("island/Town0_Floors"); empty: inline

    // The mesh in use: the asset's when `meshAsset` is set, else the inline lists.
    const std::vector<Vector3>& Vertices() const;
    const std::vector<int>& Triangles() const;
    // The shared asset, or null for an inline mesh.
    std::shared_ptr<const MeshAsset> MeshData() const;

    bool IsValid() const;
    Bounds LocalBounds() const override;

  private:
    void Resolve() const;
    mutable std::shared_ptr<const MeshAsset> asset_;
    mutable std::string resolvedPath_;
    mutable Bounds assetBounds_{};
};

}  // namespace engine
