#pragma once
// The bake: a context's static geometry (see NavMesh.h for which colliders count as ground)
// turned into a tiled Detour mesh.
//
// - SourceSignature identifies that geometry without building a single triangle: one pass
//   over the colliders hashing their kind, layer, pose and size, and the raw words of terrain
//   heights and mesh arrays. A cache lookup costs this pass and nothing more.
// - Bake collects the triangles (terrain grid vertices are shared, not repeated per
//   triangle), sorts them into tiles with the border each tile reads, and builds the tiles
//   on up to NavSettings::bakeThreads threads. Tiles are added to the mesh in tile order on
//   the calling thread, so the mesh does not depend on the thread count.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/nav/NavMesh.h"

namespace engine {

class Context;
class NavMeshData;

class NavMeshBuilder {
  public:
    struct Signature {
        uint64_t hash = 0;
        size_t sources = 0;  // colliders that would feed the bake
    };
    static Signature SourceSignature(Context& ctx, int layerMask);
    // Null when the geometry holds nothing walkable.
    static std::shared_ptr<const NavMeshData> Bake(Context& ctx, const NavSettings& settings);
};

}  // namespace engine
