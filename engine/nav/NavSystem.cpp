// The Recast/Detour back end of navigation, and the agents' motion. Everything that touches
// Recast or Detour lives in this file.
#include "engine/nav/NavSystem.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/TerrainCollider.h"

namespace engine {

// An immutable baked mesh, shared between contexts.
class NavMeshData {
  public:
    ~NavMeshData() {
        if (mesh) dtFreeNavMesh(mesh);
    }
    dtNavMesh* mesh = nullptr;
    int polygons = 0;
};

namespace nav_detail {
struct AgentState {
    dtPathCorridor corridor;
    dtPolyRef poly = 0;
    bool arrived = false;
    AgentState() { corridor.init(256); }
};
}  // namespace nav_detail

namespace {

constexpr int kMaxPath = 256;
constexpr int kMaxCorners = 16;
constexpr float kDefaultExtents[3] = {2.0f, 4.0f, 2.0f};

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
        Vector3 n = Vector3::Cross(b - a, c - a);
        if (outward && Vector3::Dot(n, *outward) < 0) std::swap(b, c);
        int ia = AddVertex(a), ib = AddVertex(b), ic = AddVertex(c);
        tris.insert(tris.end(), {ia, ib, ic});
    }
    void ComputeBounds() {
        if (verts.empty()) return;
        rcCalcBounds(verts.data(), static_cast<int>(verts.size() / 3), bmin, bmax);
    }
    uint64_t Hash() const {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&](const void* p, size_t n) {
            auto* b = static_cast<const unsigned char*>(p);
            for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
        };
        mix(verts.data(), verts.size() * sizeof(float));
        mix(tris.data(), tris.size() * sizeof(int));
        return h;
    }
};

void AddBox(Geometry& g, const BoxCollider& box) {
    const Transform& t = box.transform();
    Vector3 s = t.lossyScale();
    Quaternion r = t.rotation();
    Vector3 c = t.position() + r * Vector3::Scale(box.center, s);
    Vector3 h = Vector3::Scale(box.size, s) * 0.5f;
    Vector3 ax = r * Vector3{std::fabs(h.x), 0, 0}, ay = r * Vector3{0, std::fabs(h.y), 0},
            az = r * Vector3{0, 0, std::fabs(h.z)};
    const Vector3 axes[3] = {ax, ay, az};
    for (int i = 0; i < 3; ++i)
        for (float sign : {-1.0f, 1.0f}) {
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
    float dx = tc.size.x / (tc.sampleCountX - 1), dz = tc.size.z / (tc.sampleCountZ - 1);
    auto p = [&](int x, int z) { return o + Vector3{x * dx, tc.HeightAt(x, z), z * dz}; };
    for (int z = 0; z + 1 < tc.sampleCountZ; ++z)
        for (int x = 0; x + 1 < tc.sampleCountX; ++x) {
            // Split as the collision shape does: along (x+1, z)-(x, z+1).
            g.AddTriangle(p(x, z), p(x, z + 1), p(x + 1, z), Vector3::up());
            g.AddTriangle(p(x + 1, z), p(x, z + 1), p(x + 1, z + 1), Vector3::up());
        }
}

void AddMesh(Geometry& g, const MeshCollider& mc) {
    if (!mc.IsValid()) return;
    const Transform& t = mc.transform();
    const std::vector<Vector3>& verts = mc.Vertices();
    const std::vector<int>& tris = mc.Triangles();
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
        g.AddTriangle(t.TransformPoint(verts[tris[i]]), t.TransformPoint(verts[tris[i + 1]]),
                      t.TransformPoint(verts[tris[i + 2]]));
}

Geometry Collect(Context& ctx, int layerMask) {
    Geometry g;
    for (Collider* c : ctx.FindObjectsOfType<Collider>()) {
        if (!c->enabled() || c->isTrigger || c->attachedRigidbody()) continue;
        int layer = c->gameObject().layer();
        if (layer < 0 || layer > 31 || (static_cast<unsigned>(layerMask) & (1u << layer)) == 0) continue;
        switch (c->shape()) {
            case ColliderShape::Box:
                AddBox(g, *static_cast<BoxCollider*>(c));
                break;
            case ColliderShape::Terrain:
                AddTerrain(g, *static_cast<TerrainCollider*>(c));
                break;
            case ColliderShape::Mesh:
                AddMesh(g, *static_cast<MeshCollider*>(c));
                break;
            default:
                break;
        }
    }
    g.ComputeBounds();
    return g;
}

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

// Builds one tile's Detour data; false when the tile holds nothing walkable.
bool BuildTile(const Geometry& g, const std::vector<int>& triIndices, const NavSettings& s, int tx, int tz,
               const float* tileMin, const float* tileMax, unsigned char** data, int* size) {
    rcContext rc(false);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = s.tileSize;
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
    if (!rcCreateHeightfield(&rc, *o.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    std::vector<int> tris;
    tris.reserve(triIndices.size() * 3);
    for (int t : triIndices) tris.insert(tris.end(), {g.tris[t * 3], g.tris[t * 3 + 1], g.tris[t * 3 + 2]});
    int nt = static_cast<int>(triIndices.size());
    int nv = static_cast<int>(g.verts.size() / 3);
    std::vector<unsigned char> areas(nt, 0);
    rcMarkWalkableTriangles(&rc, cfg.walkableSlopeAngle, g.verts.data(), nv, tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&rc, g.verts.data(), nv, tris.data(), areas.data(), nt, *o.solid,
                              cfg.walkableClimb))
        return false;
    rcFilterLowHangingWalkableObstacles(&rc, cfg.walkableClimb, *o.solid);
    rcFilterLedgeSpans(&rc, cfg.walkableHeight, cfg.walkableClimb, *o.solid);
    rcFilterWalkableLowHeightSpans(&rc, cfg.walkableHeight, *o.solid);
    if (!rcBuildCompactHeightfield(&rc, cfg.walkableHeight, cfg.walkableClimb, *o.solid, *o.chf))
        return false;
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
    rcVcopy(p.bmin, o.pmesh->bmin);
    rcVcopy(p.bmax, o.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    return dtCreateNavMeshData(&p, data, size);
}

std::shared_ptr<const NavMeshData> Bake(const Geometry& g, const NavSettings& s) {
    if (g.tris.empty()) return nullptr;
    float tileWorld = s.tileSize * s.cellSize;
    int tilesX = std::max(1, static_cast<int>(std::ceil((g.bmax[0] - g.bmin[0]) / tileWorld)));
    int tilesZ = std::max(1, static_cast<int>(std::ceil((g.bmax[2] - g.bmin[2]) / tileWorld)));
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
    for (int z = 0; z < tilesZ; ++z)
        for (int x = 0; x < tilesX; ++x) {
            auto& list = byTile[static_cast<size_t>(z) * tilesX + x];
            if (list.empty()) continue;
            float tmin[3] = {g.bmin[0] + x * tileWorld, g.bmin[1], g.bmin[2] + z * tileWorld};
            float tmax[3] = {g.bmin[0] + (x + 1) * tileWorld, g.bmax[1], g.bmin[2] + (z + 1) * tileWorld};
            unsigned char* tile = nullptr;
            int size = 0;
            if (!BuildTile(g, list, s, x, z, tmin, tmax, &tile, &size)) continue;
            if (dtStatusFailed(data->mesh->addTile(tile, size, DT_TILE_FREE_DATA, 0, nullptr))) dtFree(tile);
        }
    const dtNavMesh* mesh = data->mesh;
    for (int i = 0; i < mesh->getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh->getTile(i); t && t->header) data->polygons += t->header->polyCount;
    if (data->polygons == 0) return nullptr;
    return data;
}

void ToDt(Vector3 v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
Vector3 FromDt(const float* v) {
    return {v[0], v[1], v[2]};
}

}  // namespace

std::string NavSettings::Key() const {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%g/%g/%g/%g/%g/%g/%g/%g/%g/%g/%g/%g/%d/%d", cellSize, cellHeight,
                  agentHeight, agentRadius, agentMaxClimb, agentMaxSlope, regionMinSize, regionMergeSize,
                  edgeMaxLength, edgeMaxError, detailSampleDistance, detailSampleMaxError, tileSize,
                  layerMask);
    return buf;
}

struct NavSystem::Impl {
    std::shared_ptr<const NavMeshData> data;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    bool built = false;
    int builtForScene = -1;
    std::vector<NavMeshAgent*> agents;
    bool warnedEmpty = false;

    ~Impl() {
        if (query) dtFreeNavMeshQuery(query);
    }

    bool Nearest(Vector3 p, const float* extents, dtPolyRef* ref, Vector3* nearest) const {
        float c[3], n[3];
        ToDt(p, c);
        *ref = 0;
        if (dtStatusFailed(query->findNearestPoly(c, extents, &filter, ref, n)) || !*ref) return false;
        *nearest = FromDt(n);
        return true;
    }

    // The nearest mesh point, searching wider when nothing is close.
    bool NearestWide(Vector3 p, dtPolyRef* ref, Vector3* nearest) const {
        for (float scale : {1.0f, 5.0f, 25.0f, 125.0f}) {
            float ext[3] = {kDefaultExtents[0] * scale, kDefaultExtents[1] * scale,
                            kDefaultExtents[2] * scale};
            if (Nearest(p, ext, ref, nearest)) return true;
        }
        return false;
    }
};

NavSystem::NavSystem() : impl_(std::make_unique<Impl>()), cache_(std::make_shared<NavMeshCache>()) {}

NavSystem::~NavSystem() {
    for (NavMeshAgent* a : impl_->agents) a->state_.reset();
}

void NavSystem::SetCache(std::shared_ptr<NavMeshCache> cache) {
    cache_ = cache ? std::move(cache) : std::make_shared<NavMeshCache>();
}

void NavSystem::Rebuild() {
    impl_->built = false;
    for (NavMeshAgent* a : impl_->agents)
        if (a->state_) a->state_->poly = 0;
}

bool NavSystem::EnsureMesh() {
    Context& ctx = Context::Current();
    int scene = ctx.ActiveScene().handle;
    if (impl_->built && impl_->builtForScene == scene) return impl_->data != nullptr;
    impl_->built = true;
    impl_->builtForScene = scene;
    Geometry g = Collect(ctx, settings.layerMask);
    std::string key = contentVersion + "|" + ctx.ActiveScene().name + "|" + settings.Key() + "|" +
                      std::to_string(g.Hash()) + "|" + std::to_string(g.tris.size());
    NavSettings s = settings;
    impl_->data = g.tris.empty() ? nullptr : cache_->GetOrBake(key, [&] { return Bake(g, s); });
    if (impl_->query) {
        dtFreeNavMeshQuery(impl_->query);
        impl_->query = nullptr;
    }
    for (NavMeshAgent* a : impl_->agents)
        if (a->state_) a->state_->poly = 0;
    if (!impl_->data) {
        if (!impl_->warnedEmpty) LogWarning("Navigation: the scene has no walkable static geometry");
        impl_->warnedEmpty = true;
        return false;
    }
    impl_->query = dtAllocNavMeshQuery();
    impl_->query->init(impl_->data->mesh, 4096);
    return true;
}

size_t NavSystem::PolygonCount() const {
    return impl_->data ? impl_->data->polygons : 0;
}

bool NavSystem::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance) {
    hit = {};
    if (!EnsureMesh() || !source.IsFinite() || !(maxDistance > 0)) return false;
    float m = std::min(maxDistance, 1e6f);
    float ext[3] = {m, m, m};
    dtPolyRef ref;
    Vector3 p;
    if (!impl_->Nearest(source, ext, &ref, &p)) return false;
    float d = Vector3::Distance(source, p);
    if (d > maxDistance) return false;
    hit = {p, d, true};
    return true;
}

float NavSystem::PathLength(Vector3 from, Vector3 to) {
    if (!EnsureMesh()) return Mathf::Infinity;
    dtPolyRef a, b;
    Vector3 pa, pb;
    if (!impl_->Nearest(from, kDefaultExtents, &a, &pa) || !impl_->Nearest(to, kDefaultExtents, &b, &pb))
        return Mathf::Infinity;
    dtPolyRef path[kMaxPath];
    int n = 0;
    float s[3], e[3];
    ToDt(pa, s);
    ToDt(pb, e);
    dtStatus st = impl_->query->findPath(a, b, s, e, &impl_->filter, path, &n, kMaxPath);
    if (dtStatusFailed(st) || n == 0 || (st & DT_PARTIAL_RESULT)) return Mathf::Infinity;
    float corners[kMaxPath * 3];
    int nc = 0;
    impl_->query->findStraightPath(s, e, path, n, corners, nullptr, nullptr, &nc, kMaxPath);
    float len = 0;
    for (int i = 1; i < nc; ++i)
        len += Vector3::Distance(FromDt(&corners[(i - 1) * 3]), FromDt(&corners[i * 3]));
    return len;
}

bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance) {
    return Context::Current().GetSystem<NavSystem>().SamplePosition(source, hit, maxDistance);
}

float NavMesh::PathLength(Vector3 from, Vector3 to) {
    return Context::Current().GetSystem<NavSystem>().PathLength(from, to);
}

// --- Agents ------------------------------------------------------------------------------------------

void NavSystem::AddAgent(NavMeshAgent& agent) {
    if (std::find(impl_->agents.begin(), impl_->agents.end(), &agent) == impl_->agents.end())
        impl_->agents.push_back(&agent);
}

void NavSystem::RemoveAgent(NavMeshAgent& agent) {
    std::erase(impl_->agents, &agent);
}

bool NavSystem::PlaceAgent(NavMeshAgent& agent, Vector3 position) {
    if (!EnsureMesh()) return false;
    dtPolyRef ref;
    Vector3 p;
    if (!impl_->NearestWide(position, &ref, &p)) return false;
    float dp[3];
    ToDt(p, dp);
    agent.state_->poly = ref;
    agent.state_->corridor.reset(ref, dp);
    agent.position_ = p;
    return true;
}

float NavSystem::CornerLength(NavMeshAgent& agent) {
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
    int nc =
        agent.state_->corridor.findCorners(corners, flags, polys, kMaxCorners, impl_->query, &impl_->filter);
    float len = 0;
    Vector3 prev = agent.position_;
    for (int i = 0; i < nc; ++i) {
        len += Vector3::Distance(prev, FromDt(&corners[i * 3]));
        prev = FromDt(&corners[i * 3]);
    }
    // Beyond the corners looked at, the rest is at least the straight line to the end.
    if (nc == kMaxCorners) len += Vector3::Distance(prev, agent.pathEnd_);
    return len;
}

bool NavSystem::PlanAgent(NavMeshAgent& agent) {
    nav_detail::AgentState& st = *agent.state_;
    if (!st.poly) return false;
    Impl& m = *impl_;
    dtPolyRef endRef = 0;
    Vector3 endPos;
    float start[3], end[3];
    ToDt(agent.position_, start);
    dtPolyRef path[kMaxPath];
    int n = 0;
    if (m.NearestWide(agent.destination_, &endRef, &endPos)) {
        ToDt(endPos, end);
        m.query->findPath(st.poly, endRef, start, end, &m.filter, path, &n, kMaxPath);
    }
    if (n == 0) {
        path[0] = st.poly;
        n = 1;
    }
    // A partial path ends near the reachable point nearest the target: look at the polygons
    // around its end for the closest point, and plan to that one.
    if (path[n - 1] != endRef || !endRef) {
        float target[3], closest[3];
        ToDt(agent.destination_, target);
        if (dtStatusFailed(m.query->closestPointOnPoly(path[n - 1], target, closest, nullptr)))
            ToDt(agent.position_, closest);
        float half[3] = {4, 4, 4};
        dtPolyRef around[64];
        int na = 0;
        m.query->queryPolygons(closest, half, &m.filter, around, &na, 64);
        float bestD = dtVdistSqr(closest, target);
        dtPolyRef best = path[n - 1];
        float bestPos[3];
        dtVcopy(bestPos, closest);
        for (int i = 0; i < na; ++i) {
            float c[3];
            if (dtStatusFailed(m.query->closestPointOnPoly(around[i], target, c, nullptr))) continue;
            float d = dtVdistSqr(c, target);
            if (d < bestD - 1e-6f) {
                bestD = d;
                best = around[i];
                dtVcopy(bestPos, c);
            }
        }
        if (best != path[n - 1]) {
            dtPolyRef alt[kMaxPath];
            int nAlt = 0;
            dtStatus status =
                m.query->findPath(st.poly, best, start, bestPos, &m.filter, alt, &nAlt, kMaxPath);
            if (dtStatusSucceed(status) && nAlt > 0 && alt[nAlt - 1] == best) {
                std::copy(alt, alt + nAlt, path);
                n = nAlt;
                dtVcopy(closest, bestPos);
            }
        }
        endPos = FromDt(closest);
        ToDt(endPos, end);
    }
    st.corridor.reset(st.poly, start);
    st.corridor.setCorridor(end, path, n);
    st.arrived = false;
    agent.pathEnd_ = endPos;
    agent.hasPath_ = true;
    agent.remaining_ = CornerLength(agent);
    return true;
}

void NavSystem::AfterUpdate(Context&, float dt) {
    if (!(dt > 0) || impl_->agents.empty()) return;
    Impl& m = *impl_;
    std::vector<Ref<NavMeshAgent>> agents(m.agents.begin(), m.agents.end());
    for (auto& ref : agents) {
        NavMeshAgent* a = ref.Get();
        if (!a || !a->isActiveAndEnabled() || !a->state_) continue;
        nav_detail::AgentState& st = *a->state_;
        Transform& t = a->transform();
        if (a->gameObject().poseMirrored()) {
            // A remote copy: the network mirror moves it. The agent only follows, so that a copy
            // taking control starts from the last mirrored pose.
            if (!(t.position() == a->lastWritten_) &&
                PlaceAgent(*a, t.position() - Vector3{0, a->baseOffset, 0}))
                a->lastWritten_ = t.position();
            a->velocity_ = {};
            continue;
        }
        // Placed on the mesh (first use, after a rebuild, or moved by other code).
        Vector3 surfaceTransform = t.position() - Vector3{0, a->baseOffset, 0};
        bool movedByOthers = a->updatePosition && !(t.position() == a->lastWritten_);
        if (!st.poly || movedByOthers) {
            if (!PlaceAgent(*a, surfaceTransform)) continue;
            if (a->hasPath_ && a->hasDestination_) PlanAgent(*a);
            if (a->updatePosition) {
                t.SetPosition(a->position_ + Vector3{0, a->baseOffset, 0});
                a->lastWritten_ = t.position();
            }
        }

        // Steering along the corridor's corners.
        float corners[kMaxCorners * 3];
        unsigned char flags[kMaxCorners];
        dtPolyRef polys[kMaxCorners];
        int nc =
            a->hasPath_ ? st.corridor.findCorners(corners, flags, polys, kMaxCorners, m.query, &m.filter) : 0;
        Vector3 desired{};
        float remaining = 0;
        bool finalCorner = nc > 0 && (flags[nc - 1] & DT_STRAIGHTPATH_END);
        if (nc > 0) {
            Vector3 prev = a->position_;
            for (int i = 0; i < nc; ++i) {
                Vector3 c = FromDt(&corners[i * 3]);
                remaining += Vector3::Distance(prev, c);
                prev = c;
            }
            Vector3 to = FromDt(corners) - a->position_;
            to.y = 0;
            float speed = std::max(a->speed, 0.0f);
            float stopAt = std::max(a->stoppingDistance, 0.0f);
            if (finalCorner && a->autoBraking && a->acceleration > 0)
                speed =
                    std::min(speed, std::sqrt(2.0f * a->acceleration * std::max(remaining - stopAt, 0.0f)));
            if (finalCorner && remaining <= std::max(stopAt, 1e-3f)) {
                speed = 0;
                st.arrived = true;
            }
            desired = to.Normalized() * speed;
        } else if (a->hasPath_) {
            st.arrived = true;
        }
        if (a->isStopped || !a->hasPath_) desired = {};
        float accel = a->acceleration > 0 ? a->acceleration : 1e6f;
        Vector3 v = Vector3::MoveTowards(a->velocity_, desired, accel * dt);
        if (nc > 0 && finalCorner && !a->isStopped) {
            // Never overshoot the end of the path (or the stopping distance).
            float room = std::max(remaining - std::max(a->stoppingDistance, 0.0f), 0.0f);
            if (v.Magnitude() * dt > room) v = v.Normalized() * (room / dt);
        }
        Vector3 step = v * dt;
        if (step.SqrMagnitude() > 0) {
            float target[3];
            ToDt(a->position_ + step, target);
            st.corridor.movePosition(target, m.query, &m.filter);
            Vector3 np = FromDt(st.corridor.getPos());
            st.poly = st.corridor.getFirstPoly();
            float h;
            if (dtStatusSucceed(m.query->getPolyHeight(st.poly, st.corridor.getPos(), &h))) np.y = h;
            a->velocity_ = (np - a->position_) / dt;
            a->position_ = np;
        } else {
            a->velocity_ = {};
        }
        if (a->hasPath_) a->remaining_ = CornerLength(*a);
        if (a->hasPath_ && st.arrived && a->velocity_.SqrMagnitude() < 1e-6f) a->hasPath_ = false;

        if (a->updatePosition) {
            t.SetPosition(a->position_ + Vector3{0, a->baseOffset, 0});
            a->lastWritten_ = t.position();
        }
        Vector3 flat{a->velocity_.x, 0, a->velocity_.z};
        if (a->updateRotation && flat.SqrMagnitude() > 1e-4f)
            t.SetRotation(Quaternion::RotateTowards(t.rotation(), Quaternion::LookRotation(flat),
                                                    std::max(a->angularSpeed, 0.0f) * dt));
    }
}

// --- NavMeshAgent --------------------------------------------------------------------------------------

NavMeshAgent::NavMeshAgent() = default;
NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::OnEnable() {
    NavSystem& nav = GetContext().GetSystem<NavSystem>();
    if (!state_) state_ = std::make_unique<nav_detail::AgentState>();
    state_->poly = 0;
    nav.AddAgent(*this);
    if (nav.PlaceAgent(*this, transform().position() - Vector3{0, baseOffset, 0})) {
        if (updatePosition) {
            transform().SetPosition(position_ + Vector3{0, baseOffset, 0});
        }
    } else {
        LogWarning("NavMeshAgent on " + gameObject().name() + ": no navigation mesh near the agent");
    }
    lastWritten_ = transform().position();
    velocity_ = {};
    hasPath_ = false;
}

void NavMeshAgent::OnDisable() {
    if (auto* nav = GetContext().FindSystem<NavSystem>()) nav->RemoveAgent(*this);
    velocity_ = {};
    hasPath_ = false;
}

bool NavMeshAgent::isOnNavMesh() const {
    return state_ && state_->poly != 0 && isActiveAndEnabled();
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!target.IsFinite()) {
        LogWarning("NavMeshAgent.SetDestination: non-finite destination refused on " + gameObject().name());
        return false;
    }
    if (!isOnNavMesh()) {
        LogWarning("NavMeshAgent.SetDestination: " + gameObject().name() + " is not on a navigation mesh");
        return false;
    }
    NavSystem& nav = GetContext().GetSystem<NavSystem>();
    if (updatePosition && !(transform().position() == lastWritten_)) {
        // Moved by other code since the agent last wrote its transform: plan from there.
        if (!nav.PlaceAgent(*this, transform().position() - Vector3{0, baseOffset, 0})) return false;
        transform().SetPosition(position_ + Vector3{0, baseOffset, 0});
        lastWritten_ = transform().position();
        hasPath_ = false;
    }
    if (hasDestination_ && hasPath_ && target == destination_) return true;  // same target: keep the path
    destination_ = target;
    hasDestination_ = true;
    return nav.PlanAgent(*this);
}

bool NavMeshAgent::Warp(Vector3 position) {
    if (!position.IsFinite() || !state_ || !isActiveAndEnabled()) return false;
    NavSystem& nav = GetContext().GetSystem<NavSystem>();
    if (!nav.PlaceAgent(*this, position)) return false;
    hasPath_ = false;
    velocity_ = {};
    if (updatePosition) transform().SetPosition(position_ + Vector3{0, baseOffset, 0});
    lastWritten_ = transform().position();
    return true;
}

void NavMeshAgent::ResetPath() {
    hasPath_ = false;
    if (state_ && state_->poly) {
        float p[3];
        ToDt(position_, p);
        state_->corridor.reset(state_->poly, p);
    }
}

float NavMeshAgent::remainingDistance() const {
    if (hasPath_ || (state_ && state_->arrived && hasDestination_)) return remaining_;
    return Mathf::Infinity;
}

}  // namespace engine
