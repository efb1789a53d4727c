// Recast side of navigation: geometry collection, the source signature and the tiled bake.
#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/nav/NavMeshData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/TerrainCollider.h"

namespace engine {

namespace {

// Triangles in world space, in the flat arrays Recast reads: three floats per vertex, three vertex
// indices per triangle. The bounds stay zero until ComputeBounds runs, so it has to come after the
// last triangle is added.
struct Geometry {
    std::vector<float> verts;  // x, y, z
    std::vector<int> tris;
    float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};

    int AddVertex(Vector3 v) {
        verts.insert(verts.end(), {v.x, v.y, v.z});
        return static_cast<int>(verts.size() / 3 - 1);
    }
    // Adds a triangle facing `outward` (Recast takes the winding's normal as the face's).
    void AddTriangle(Vector3 a, Vector3 b, Vector3 c, std::optional<Vector3> outward = std::nullopt) {
        // The cross product is the normal of a, b, c; if it points against `outward`, swapping b
        // and c reverses it. Without `outward` the caller's winding stands.
        Vector3 n = Vector3::Cross(b - a, c - a);
        if (outward && Vector3::Dot(n, *outward) < 0) std::swap(b, c);
        int ia = AddVertex(a), ib = AddVertex(b), ic = AddVertex(c);
        tris.insert(tris.end(), {ia, ib, ic});
    }
    void ComputeBounds() {
        if (verts.empty()) return;
        rcCalcBounds(verts.data(), static_cast<int>(verts.size() / 3), bmin, bmax);
    }
};

// Colliders that feed the bake, in the order the bake reads them.
template <class Fn>
void ForEachSource(Context& ctx, int layerMask, Fn&& fn) {
    // The bake and the signature both go through this filter. A collider must not reach the bake
    // without being hashed, or a stored mesh could be matched to different geometry.
    for (Collider* c : ctx.FindObjectsOfType<Collider>()) {
        if (!c->enabled() || c->isTrigger || c->attachedRigidbody()) continue;
        int layer = c->gameObject().layer();
        // The range test comes before the shift, which is undefined for a negative count or one of
        // 32 and up. The default mask ~(1 << 2) turns away layer 2 and lets the other 31 through.
        if (layer < 0 || layer > 31 || (static_cast<unsigned>(layerMask) & (1u << layer)) == 0) continue;
        switch (c->shape()) {
            case ColliderShape::Box:
            case ColliderShape::Terrain:
            case ColliderShape::Mesh:
                fn(*c);
                break;
            default:
                break;
        }
    }
}

// 64-bit word hash: fast enough to run over a large height field on every lookup.
struct Hasher {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    // Each word is mixed into the running state, so the order of the words counts as well as their
    // values.
    void Word(uint64_t w) {
        h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, b + i, 8);
            Word(w);
        }
        // The last 0 to 7 bytes are combined with the low byte of the length, and this word is
        // mixed even when no bytes are left over. For 12 bytes that is one full word, then 4 bytes
        // with 12 << 56.
        uint64_t tail = 0;
        std::memcpy(&tail, b + i, n - i);
        Word(tail ^ (static_cast<uint64_t>(n) << 56));
    }
    void Float(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        Word(u);
    }
    void Vec(Vector3 v) {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
};

void AddBox(Geometry& g, const BoxCollider& box) {
    const Transform& t = box.transform();
    Vector3 s = t.lossyScale();
    Quaternion r = t.rotation();
    // The centre offset is scaled along the box's own axes before it is rotated; the other order
    // would misplace a rotated box with uneven scale.
    Vector3 c = t.position() + r * Vector3::Scale(box.center, s);
    Vector3 h = Vector3::Scale(box.size, s) * 0.5f;
    Vector3 ax = r * Vector3{std::fabs(h.x), 0, 0}, ay = r * Vector3{0, std::fabs(h.y), 0},
            az = r * Vector3{0, 0, std::fabs(h.z)};
    const Vector3 axes[3] = {ax, ay, az};
    for (int i = 0; i < 3; ++i)
        for (float sign : {-1.0f, 1.0f}) {
            // Each pass makes one face: n leads from the box centre to the face centre, u and v
            // span the face. With half sizes (1, 0.5, 2), no rotation, i = 1 and sign +1, the face
            // lies 0.5 up and its corners 2 along z and 1 along x. Opposite faces use the same
            // corner order, so AddTriangle needs n to turn each one outward.
            Vector3 n = axes[i] * sign;
            Vector3 u = axes[(i + 1) % 3], v = axes[(i + 2) % 3];
            Vector3 fc = c + n;
            Vector3 p0 = fc - u - v, p1 = fc + u - v, p2 = fc + u + v, p3 = fc - u + v;
            g.AddTriangle(p0, p1, p2, n);
            g.AddTriangle(p0, p2, p3, n);
        }
}

void AddTerrain(Geometry& g, const TerrainCollider& tc) {
    if (!tc.IsValid()) return;
    Vector3 o = tc.transform().position();
    const int nx = tc.sampleCountX, nz = tc.sampleCountZ;
    // n samples bound n - 1 cells: 5 samples over 100 m are 25 m apart.
    float dx = tc.size.x / (nx - 1), dz = tc.size.z / (nz - 1);
    // Earlier colliders may have filled the list already, so this terrain's indices start here.
    // Its cells share vertices, which AddTriangle would store again for each triangle.
    const int base = static_cast<int>(g.verts.size() / 3);
    g.verts.reserve(g.verts.size() + static_cast<size_t>(nx) * nz * 3);
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) g.AddVertex(o + Vector3{x * dx, tc.HeightAt(x, z), z * dz});
    auto at = [&](int x, int z) { return base + z * nx + x; };
    g.tris.reserve(g.tris.size() + static_cast<size_t>(nx - 1) * (nz - 1) * 6);
    for (int z = 0; z + 1 < nz; ++z)
        for (int x = 0; x + 1 < nx; ++x) {
            // Split as the collision shape does: along (x+1, z)-(x, z+1); this winding faces up.
            g.tris.insert(g.tris.end(), {at(x, z), at(x, z + 1), at(x + 1, z)});
            g.tris.insert(g.tris.end(), {at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
        }
}

void AddMesh(Geometry& g, const MeshCollider& mc) {
    if (!mc.IsValid()) return;
    const Transform& t = mc.transform();
    const std::vector<Vector3>& verts = mc.Vertices();
    const std::vector<int>& tris = mc.Triangles();
    // No outward direction is passed, so triangles keep the mesh's own winding. A trailing group
    // of fewer than three indices is ignored.
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
        g.AddTriangle(t.TransformPoint(verts[tris[i]]), t.TransformPoint(verts[tris[i + 1]]),
                      t.TransformPoint(verts[tris[i + 2]]));
}

Geometry Collect(Context& ctx, int layerMask) {
    Geometry g;
    ForEachSource(ctx, layerMask, [&](Collider& c) {
        switch (c.shape()) {
            case ColliderShape::Box:
                AddBox(g, static_cast<BoxCollider&>(c));
                break;
            case ColliderShape::Terrain:
                AddTerrain(g, static_cast<TerrainCollider&>(c));
                break;
            case ColliderShape::Mesh:
                AddMesh(g, static_cast<MeshCollider&>(c));
                break;
            default:
                break;
        }
    });
    g.ComputeBounds();
    return g;
}

// The smallest power of two not below v: 5 gives 8, 8 stays 8, 0 gives 1.
unsigned NextPow2(unsigned v) {
    unsigned p = 1;
    while (p < v) p <<= 1;
    return p;
}

unsigned Log2(unsigned v) {
    unsigned r = 0;
    while ((1u << (r + 1)) <= v) ++r;
    return r;
}

// One block allocated by Detour; `data` stays null for a tile that has nothing to add. It must be
// released with dtFree unless a mesh has taken it over.
struct TileData {
    unsigned char* data = nullptr;
    int size = 0;
};

// Builds one tile's Detour data; false when the tile holds nothing walkable.
bool BuildTile(const Geometry& g, const std::vector<int>& triIndices, const NavSettings& s, int tx, int tz,
               const float* tileMin, const float* tileMax, TileData* out) {
    // Each tile has its own context, with logging and timers off, so the building threads share
    // none.
    rcContext rc(false);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so rounding does not let an agent into a
    // tighter gap or up a higher step than set. The defaults give 2 / 0.2 = 10 cells of height,
    // 0.4 / 0.2 = 2 of climb, and 0.5 / 0.3 rounded up to 2 of radius.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // Recast wants an area in cells while the setting is the side of a square: 8 becomes 64.
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = s.tileSize;
    // The border lets erosion and region building at the tile's edge see the ground beyond it, so
    // that neighbouring tiles meet. At a radius of 2 cells it is 5 cells, the grid is 64 + 2 * 5 =
    // 74 cells wide, and the bounds below grow by 5 * 0.3 = 1.5 m per side. Bake picks triangles
    // with the same margin, so the two must change together.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcVcopy(cfg.bmin, tileMin);
    rcVcopy(cfg.bmax, tileMax);
    cfg.bmin[0] -= cfg.borderSize * cfg.cs;
    cfg.bmin[2] -= cfg.borderSize * cfg.cs;
    cfg.bmax[0] += cfg.borderSize * cfg.cs;
    cfg.bmax[2] += cfg.borderSize * cfg.cs;

    // Frees the intermediate Recast objects on whichever return path is taken below.
    struct Owned {
        rcHeightfield* solid = rcAllocHeightfield();
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcContourSet* cset = rcAllocContourSet();
        rcPolyMesh* pmesh = rcAllocPolyMesh();
        rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
        ~Owned() {
            rcFreeHeightField(solid);
            rcFreeCompactHeightfield(chf);
            rcFreeContourSet(cset);
            rcFreePolyMesh(pmesh);
            rcFreePolyMeshDetail(dmesh);
        }
    } o;
    if (!o.solid || !o.chf || !o.cset || !o.pmesh || !o.dmesh) return false;
    if (!rcCreateHeightfield(&rc, *o.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    // Only this tile's triangles are copied; their indices still point into the full vertex array,
    // which all building threads read.
    std::vector<int> tris;
    tris.reserve(triIndices.size() * 3);
    for (int t : triIndices) tris.insert(tris.end(), {g.tris[t * 3], g.tris[t * 3 + 1], g.tris[t * 3 + 2]});
    int nt = static_cast<int>(triIndices.size());
    int nv = static_cast<int>(g.verts.size() / 3);
    // Triangles that are too steep keep area 0 but are rasterized all the same: they cannot be
    // walked on, yet they still block.
    std::vector<unsigned char> areas(nt, 0);
    rcMarkWalkableTriangles(&rc, cfg.walkableSlopeAngle, g.verts.data(), nv, tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&rc, g.verts.data(), nv, tris.data(), areas.data(), nt, *o.solid,
                              cfg.walkableClimb))
        return false;
    // This filter can make spans walkable again, such as kerbs within the climb height, so it runs
    // before the two that take spans away. All three precede the compact heightfield, which keeps
    // only walkable spans.
    rcFilterLowHangingWalkableObstacles(&rc, cfg.walkableClimb, *o.solid);
    rcFilterLedgeSpans(&rc, cfg.walkableHeight, cfg.walkableClimb, *o.solid);
    rcFilterWalkableLowHeightSpans(&rc, cfg.walkableHeight, *o.solid);
    if (!rcBuildCompactHeightfield(&rc, cfg.walkableHeight, cfg.walkableClimb, *o.solid, *o.chf))
        return false;
    // Pulls the walkable area in by the agent's radius, so a path for its centre keeps its body
    // clear of walls.
    if (!rcErodeWalkableArea(&rc, cfg.walkableRadius, *o.chf)) return false;
    if (!rcBuildDistanceField(&rc, *o.chf)) return false;
    if (!rcBuildRegions(&rc, *o.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return false;
    if (!rcBuildContours(&rc, *o.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *o.cset)) return false;
    if (o.cset->nconts == 0) return false;
    if (!rcBuildPolyMesh(&rc, *o.cset, cfg.maxVertsPerPoly, *o.pmesh)) return false;
    if (!rcBuildPolyMeshDetail(&rc, *o.pmesh, *o.chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *o.dmesh))
        return false;
    if (o.pmesh->npolys == 0) return false;
    // Detour's query filter passes a polygon only if its flags share a bit with the include mask,
    // so flags left at 0 would hide it from queries.
    for (int i = 0; i < o.pmesh->npolys; ++i) {
        if (o.pmesh->areas[i] == RC_WALKABLE_AREA) o.pmesh->areas[i] = 0;
        o.pmesh->flags[i] = 1;
    }
    dtNavMeshCreateParams p{};
    p.verts = o.pmesh->verts;
    p.vertCount = o.pmesh->nverts;
    p.polys = o.pmesh->polys;
    p.polyAreas = o.pmesh->areas;
    p.polyFlags = o.pmesh->flags;
    p.polyCount = o.pmesh->npolys;
    p.nvp = o.pmesh->nvp;
    p.detailMeshes = o.dmesh->meshes;
    p.detailVerts = o.dmesh->verts;
    p.detailVertsCount = o.dmesh->nverts;
    p.detailTris = o.dmesh->tris;
    p.detailTriCount = o.dmesh->ntris;
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    p.tileX = tx;
    p.tileY = tz;
    // Recast has already taken the border off the polygon mesh's bounds, so these fit the tile's
    // place in the grid; cfg.bmin and cfg.bmax still include it.
    rcVcopy(p.bmin, o.pmesh->bmin);
    rcVcopy(p.bmax, o.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    return dtCreateNavMeshData(&p, &out->data, &out->size);
}

}  // namespace

// Hashes what the bake reads from each source, without building triangles. A collider property
// that starts to affect Collect has to be hashed here too, or a mesh made from old geometry would
// still match. The settings are not included, except that layerMask picks the colliders.
NavMeshBuilder::Signature NavMeshBuilder::SourceSignature(Context& ctx, int layerMask) {
    Hasher h;
    Signature sig;
    ForEachSource(ctx, layerMask, [&](Collider& c) {
        ++sig.sources;
        const Transform& t = c.transform();
        h.Word(static_cast<uint64_t>(c.shape()) | (static_cast<uint64_t>(c.gameObject().layer()) << 8));
        h.Vec(t.position());
        Quaternion r = t.rotation();
        h.Float(r.x);
        h.Float(r.y);
        h.Float(r.z);
        h.Float(r.w);
        h.Vec(t.lossyScale());
        switch (c.shape()) {
            case ColliderShape::Box: {
                auto& b = static_cast<BoxCollider&>(c);
                h.Vec(b.center);
                h.Vec(b.size);
                break;
            }
            case ColliderShape::Terrain: {
                auto& tc = static_cast<TerrainCollider&>(c);
                // Both counts go into one word, each in its own half, so 3 by 5 samples hash
                // differently from 5 by 3 with the same heights.
                h.Word(static_cast<uint64_t>(static_cast<uint32_t>(tc.sampleCountX)) << 32 |
                       static_cast<uint32_t>(tc.sampleCountZ));
                h.Vec(tc.size);
                h.Bytes(tc.Heights().data(), tc.Heights().size() * sizeof(float));
                break;
            }
            case ColliderShape::Mesh: {
                auto& mc = static_cast<MeshCollider&>(c);
                h.Bytes(mc.Vertices().data(), mc.Vertices().size() * sizeof(Vector3));
                h.Bytes(mc.Triangles().data(), mc.Triangles().size() * sizeof(int));
                break;
            }
            default:
                break;
        }
    });
    sig.hash = h.h;
    return sig;
}

// Collects triangles, sorts them into tiles, builds the tiles on several threads and adds them to
// the mesh on the calling thread. Returns null for settings out of range, no source triangles, a
// mesh that cannot be initialised, too many tiles, or a result without polygons.
std::shared_ptr<const NavMeshData> NavMeshBuilder::Bake(Context& ctx, const NavSettings& s) {
    auto started = std::chrono::steady_clock::now();
    bool sane = s.cellSize >= 0.01f && s.cellSize <= 100 && s.cellHeight >= 0.01f && s.cellHeight <= 100 &&
                s.tileSize >= 8 && s.tileSize <= 1024 && s.agentHeight > 0 && s.agentHeight < 1000 &&
                s.agentRadius >= 0 && s.agentRadius < 1000 && s.agentMaxClimb >= 0 &&
                s.agentMaxClimb < 1000 && s.agentMaxSlope >= 0 && s.agentMaxSlope <= 90 &&
                s.regionMinSize >= 0 && s.regionMinSize < 1e4f && s.regionMergeSize >= 0 &&
                s.regionMergeSize < 1e4f && s.edgeMaxLength >= 0 && s.edgeMaxLength < 1e4f &&
                s.edgeMaxError >= 0 && s.edgeMaxError < 1e4f && s.detailSampleDistance >= 0 &&
                s.detailSampleDistance < 1e4f && s.detailSampleMaxError >= 0 &&
                s.detailSampleMaxError < 1e4f;  // NaN fails every comparison
    if (!sane) {
        LogError(
            "Navigation: bake settings out of range (cell sizes 0.01-100 m, tile size 8-1024 cells, agent "
            "sizes and region and edge values non-negative, slope 0-90 degrees); nothing baked");
        return nullptr;
    }
    Geometry g = Collect(ctx, s.layerMask);
    if (g.tris.empty()) return nullptr;
    // With the defaults a tile is 64 * 0.3 = 19.2 m wide, so 100 m of ground takes 6 tiles.
    float tileWorld = s.tileSize * s.cellSize;
    int tilesX = std::max(1, static_cast<int>(std::ceil((g.bmax[0] - g.bmin[0]) / tileWorld)));
    int tilesZ = std::max(1, static_cast<int>(std::ceil((g.bmax[2] - g.bmin[2]) / tileWorld)));
    // Tile and polygon indices share 22 bits of Detour's 32-bit reference, leaving 10 for the
    // salt. A 10 by 7 grid has 70 tiles, rounded up to 128: 7 tile bits, 15 polygon bits, 32768
    // polygons per tile. The cap of 14 tile bits keeps at least 8 for polygons.
    unsigned tileBits = std::min(Log2(NextPow2(static_cast<unsigned>(tilesX * tilesZ))), 14u);
    unsigned polyBits = 22 - tileBits;
    dtNavMeshParams params{};
    rcVcopy(params.orig, g.bmin);
    params.tileWidth = tileWorld;
    params.tileHeight = tileWorld;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    auto data = std::make_shared<NavMeshData>();
    data->mesh = dtAllocNavMesh();
    if (!data->mesh || dtStatusFailed(data->mesh->init(&params))) return nullptr;

    // Triangles by tile (with the border the tile build reads).
    std::vector<std::vector<int>> byTile(static_cast<size_t>(tilesX) * tilesZ);
    float border = (std::ceil(s.agentRadius / s.cellSize) + 3) * s.cellSize;
    // A triangle goes to each tile that its bounding box, widened by the border, touches. One from
    // 18 to 19 m along x with a 1.5 m border covers 16.5 to 20.5, so with 19.2 m tiles both 0 and
    // 1 get it. The clamp is for the outer tiles, where the border reaches past the grid.
    for (size_t t = 0; t < g.tris.size() / 3; ++t) {
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        for (int k = 0; k < 3; ++k) {
            const float* v = &g.verts[g.tris[t * 3 + k] * 3];
            lo[0] = std::min(lo[0], v[0]);
            hi[0] = std::max(hi[0], v[0]);
            lo[1] = std::min(lo[1], v[2]);
            hi[1] = std::max(hi[1], v[2]);
        }
        int x0 =
            std::clamp(static_cast<int>(std::floor((lo[0] - border - g.bmin[0]) / tileWorld)), 0, tilesX - 1);
        int x1 =
            std::clamp(static_cast<int>(std::floor((hi[0] + border - g.bmin[0]) / tileWorld)), 0, tilesX - 1);
        int z0 =
            std::clamp(static_cast<int>(std::floor((lo[1] - border - g.bmin[2]) / tileWorld)), 0, tilesZ - 1);
        int z1 =
            std::clamp(static_cast<int>(std::floor((hi[1] + border - g.bmin[2]) / tileWorld)), 0, tilesZ - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                byTile[static_cast<size_t>(z) * tilesX + x].push_back(static_cast<int>(t));
    }
    std::vector<int> work;
    for (size_t i = 0; i < byTile.size(); ++i)
        if (!byTile[i].empty()) work.push_back(static_cast<int>(i));
    // Only tiles with triangles count, so a sparse scene can pass even if its whole grid has more
    // than maxTiles. The check comes before building, while there is no tile data to free.
    if (work.size() > static_cast<size_t>(params.maxTiles)) {
        LogError("Navigation: the geometry needs " + std::to_string(work.size()) + " tiles, more than the " +
                 std::to_string(params.maxTiles) + " a mesh holds; raise NavSettings::tileSize");
        return nullptr;
    }
    // Sized before the threads start. The atomic counter hands each entry of `work` to one thread,
    // which writes only that tile's slot, so no lock is needed.
    std::vector<TileData> built(byTile.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t w; (w = next.fetch_add(1)) < work.size();) {
            int i = work[w], x = i % tilesX, z = i / tilesX;
            float tmin[3] = {g.bmin[0] + x * tileWorld, g.bmin[1], g.bmin[2] + z * tileWorld};
            float tmax[3] = {g.bmin[0] + (x + 1) * tileWorld, g.bmax[1], g.bmin[2] + (z + 1) * tileWorld};
            TileData tile;
            if (BuildTile(g, byTile[i], s, x, z, tmin, tmax, &tile)) built[i] = tile;
        }
    };
    // hardware_concurrency may return 0, which the clamp turns into 1.
    unsigned threads = s.bakeThreads > 0 ? static_cast<unsigned>(s.bakeThreads)
                                         : std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    // Aims at four tiles or more per thread: 10 tiles use at most 2 threads, 3 tiles just one.
    threads = std::min<unsigned>(threads, static_cast<unsigned>(std::max<size_t>(work.size() / 4, 1)));
    {
        std::vector<std::jthread> pool;
        // Starts at 1 because the calling thread works too. The jthreads join at the end of this
        // block, so `built` is complete before it is read.
        for (unsigned i = 1; i < threads; ++i) pool.emplace_back(worker);
        worker();
    }
    int overfull = 0;
    // Tiles are added in grid order, whichever thread finished first, so the thread count does not
    // change the mesh. With DT_TILE_FREE_DATA the mesh owns the data once addTile succeeds; after
    // a failure it still has to be freed here.
    for (TileData& tile : built) {
        if (!tile.data) continue;
        if (reinterpret_cast<const dtMeshHeader*>(tile.data)->polyCount > params.maxPolys) {
            // Its polygon ids would not fit the id bits left by the tile count.
            ++overfull;
            dtFree(tile.data);
        } else if (dtStatusFailed(data->mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr)))
            dtFree(tile.data);
        else
            ++data->tiles;
    }
    if (overfull > 0)
        LogError("Navigation: " + std::to_string(overfull) + " tiles hold more than " +
                 std::to_string(params.maxPolys) +
                 " polygons and were left out; lower NavSettings::tileSize");
    // Detour's public getTile is the const one, hence the const pointer. Slots without a tile have
    // no header and are skipped.
    const dtNavMesh* mesh = data->mesh;
    for (int i = 0; i < mesh->getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh->getTile(i); t && t->header) data->polygons += t->header->polyCount;
    if (data->polygons == 0) return nullptr;
    data->bakeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return data;
}

}  // namespace engine
