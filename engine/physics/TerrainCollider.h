#pragma once
// A height-field terrain collider. The grid starts at the object's position and spans `size.x`
// along +x and `size.z` along +z; the heights are sampleCountX x sampleCountZ values in metres
// above the object's position, row by row (x fastest). The terrain is static: it ignores the
// object's rotation and scale, as terrains do. A grid whose sample count does not match is
// refused with a log line and left out of the world.
//
// The heights come from `heights` (inline in the content, for small grids) or, when
// `heightsAsset` names one, from a float array asset of the content library (a .f32 file:
// raw little-endian float32 in the same order). An asset is loaded once per process and shared
// by every context: Heights() and HeightsData() hand out that one array, never a copy. A named
// asset that does not exist is logged and leaves the terrain without heights.
//
// The lowest and highest height are cached by the heights' identity (data and size) and
// heightsVersion: code that rewrites `heights` in place, keeping its size, calls
// MarkHeightsChanged so that bounds and the collision shape are rebuilt.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class TerrainCollider : public Collider {
  public:
    TerrainCollider() : Collider(ColliderShape::Terrain) {}
    int sampleCountX = 0;
    int sampleCountZ = 0;
    Vector3 size{};  // x and z: extent in metres; y unused
    std::vector<float> heights;
    std::string heightsAsset;  // resource path of a float array ("island/Terrain"); empty: inline

    // The heights in use: the asset's when `heightsAsset` is set, else `heights`.
    const std::vector<float>& Heights() const;
    // The shared asset array, or null for inline heights.
    std::shared_ptr<const std::vector<float>> HeightsData() const;

    bool IsValid() const {
        const std::vector<float>& h = Heights();
        return sampleCountX >= 2 && sampleCountZ >= 2 && size.x > 0 && size.z > 0 &&
               h.size() == static_cast<size_t>(sampleCountX) * static_cast<size_t>(sampleCountZ);
    }
    // Height in metres at grid sample (ix, iz).
    float HeightAt(int ix, int iz) const { return Heights()[static_cast<size_t>(iz) * sampleCountX + ix]; }
    // Terrain height (world y) below a world point, on the collision triangles (each cell is
    // split along its (x+1, z)-(x, z+1) diagonal); the object's y when invalid.
    float SampleHeight(Vector3 worldPoint) const;
    Bounds LocalBounds() const override;
    // Lowest and highest sample (metres); {0, 0} when there are none.
    std::pair<float, float> HeightRange() const;
    void MarkHeightsChanged() { ++heightsVersion_; }
    uint32_t heightsVersion() const { return heightsVersion_; }

  private:
    void Resolve() const;
    mutable std::shared_ptr<const std::vector<float>> asset_;
    mutable std::string resolvedPath_;
    uint32_t heightsVersion_ = 0;
    mutable const float* rangeData_ = nullptr;
    mutable size_t rangeSize_ = 0;
    mutable uint32_t rangeVersion_ = 0;
    mutable std::pair<float, float> range_{};
};

}  // namespace engine
