// The navigation system of one context: mesh ownership and queries, and the agents' frame step
// (path following, crowd steering, the move along the mesh). Detour stays inside the sources.
#include "engine/nav/NavSystem.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "engine/core/objects/GameObject.h"
#include "engine/nav/AgentState.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshFile.h"
#include "engine/nav/NavPathPlanner.h"

namespace engine {

using nav_detail::FromDt;
using nav_detail::kMaxCorners;
using nav_detail::kMaxPath;
using nav_detail::ToDt;

namespace {

// Half sizes of the search box around a point: a default lookup spans 4 m across and 8 m in
// height. NearestWide scales all three.
constexpr float kDefaultExtents[3] = {2.0f, 4.0f, 2.0f};
// Size of the query's node pool. A search that uses it up ends early with DT_OUT_OF_NODES, which
// PathLength takes as a reason to go on from where it stopped.
constexpr int kQueryNodes = 4096;
// A partial corridor is extended when this few polygons or metres of it are left.
constexpr int kExtendPolygons = 32;
// Measured in a straight line from the agent to the corridor's end, not along the path.
constexpr float kExtendDistance = 25.0f;
// Parts measured by PathLength before it gives up on a path.
constexpr int kMaxPathParts = 64;

// A stored mesh's file name: the scene and a short hash (64-bit FNV-1a) of the whole cache key,
// so that meshes of two content versions or settings sit side by side in one folder instead of
// replacing each other. The key inside the file still decides whether it is current.
std::string KeyedMeshFile(const std::string& scene, const std::string& key) {
    uint64_t h = 14695981039346656037ull;
    // Read as unsigned char so that bytes above 127 hash the same whether or not the platform's
    // plain char is signed.
    for (unsigned char c : key) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen zero-padded hex digits and the terminator.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return scene + "-" + hex + ".navmesh";
}

}  // namespace

// Every setting that shapes the bake has to appear here. One left out could change without
// changing the cache key, and a mesh baked with its old value would be reused.
std::string NavSettings::Key() const {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%g/%g/%g/%g/%g/%g/%g/%g/%g/%g/%g/%g/%d/%d", cellSize, cellHeight,
                  agentHeight, agentRadius, agentMaxClimb, agentMaxSlope, regionMinSize, regionMergeSize,
                  edgeMaxLength, edgeMaxError, detailSampleDistance, detailSampleMaxError, tileSize,
                  layerMask);
    return buf;
}

// The query is initialised on data->mesh, so EnsureMesh replaces the two together. The agents are
// raw pointers that this struct does not own; RemoveAgent has to take one out before it goes away.
struct NavSystem::Impl {
    std::shared_ptr<const NavMeshData> data;
    std::string key;  // the cache key of `data`
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    // Says that an attempt was made for builtForScene, not that it gave a mesh. A scene without a
    // mesh is therefore not baked again at each use.
    bool built = false;
    int builtForScene = -1;
    int holdForScene = 0;  // scene whose load is awaited before baking (0: none)
    std::vector<NavMeshAgent*> agents;
    bool warnedEmpty = false;
    bool warnedInFrame = false;
    NavBakeStats stats;
    nav_detail::NavPathPlanner planner;
    nav_detail::NavCrowd crowd;

    // Frame scratch, kept to spare allocations.
    struct Step {
        // Null for a mirrored copy, which others avoid but which is not moved here.
        NavMeshAgent* agent;
        bool finalCorner;
        float remaining;
        // Speed the agent chose itself, before neighbours push it apart.
        float ownSpeed;
    };
    std::vector<NavMeshAgent*> snapshot;
    std::vector<nav_detail::CrowdMember> members;
    // Parallel to members: entry i of both describes the same agent, so whatever pushes to one
    // must push to the other.
    std::vector<Step> steps;

    ~Impl() {
        if (query) dtFreeNavMeshQuery(query);
    }

    // Needs a query, so callers run EnsureMesh first or check the pointer.
    bool Nearest(Vector3 p, const float* extents, dtPolyRef* ref, Vector3* nearest) const {
        float c[3], n[3];
        ToDt(p, c);
        *ref = 0;
        // Detour reports success with a zero reference when the box holds no polygon, so the
        // status alone is not enough.
        if (dtStatusFailed(query->findNearestPoly(c, extents, &filter, ref, n)) || !*ref) return false;
        *nearest = FromDt(n);
        return true;
    }

    // The nearest mesh point, searching wider when nothing is close.
    bool NearestWide(Vector3 p, dtPolyRef* ref, Vector3* nearest) const {
        // The first box that touches the mesh wins. The half width grows 2, 10, 50, 250 m, which
        // keeps the usual lookup cheap and still finds the mesh for a point far off it.
        for (float scale : {1.0f, 5.0f, 25.0f, 125.0f}) {
            float ext[3] = {kDefaultExtents[0] * scale, kDefaultExtents[1] * scale,
                            kDefaultExtents[2] * scale};
            if (Nearest(p, ext, ref, nearest)) return true;
        }
        return false;
    }

    // One search from (a, s) toward (b, e) and its straight path. A search that did not reach
    // b's polygon (out of room, or a goal not connected to the start) ends at the point of its
    // last polygon nearest e. False when the search found nothing.
    struct PathPart {
        dtPolyRef path[kMaxPath];
        int polys = 0;
        dtStatus status = 0;
        bool reached = false;
        float end[3];
        float corners[kMaxPath * 3];  // the first is the start
        int cornerCount = 0;
    };
    // Both references must be valid polygons of the current mesh, with s and e on them. A true
    // result may still be a partial path, so callers look at `reached` and `status`.
    bool SearchPart(dtPolyRef a, dtPolyRef b, const float* s, const float* e, PathPart& part) const {
        part.polys = 0;
        part.cornerCount = 0;
        part.status = query->findPath(a, b, s, e, &filter, part.path, &part.polys, kMaxPath);
        if (dtStatusFailed(part.status) || part.polys == 0) return false;
        // findPath also succeeds when it only got closer to the goal, so the last polygon tells
        // whether b was reached.
        part.reached = part.path[part.polys - 1] == b;
        if (part.reached)
            dtVcopy(part.end, e);
        else if (dtStatusFailed(query->closestPointOnPoly(part.path[part.polys - 1], e, part.end, nullptr)))
            return false;
        query->findStraightPath(s, part.end, part.path, part.polys, part.corners, nullptr, nullptr,
                                &part.cornerCount, kMaxPath);
        return true;
    }
};

NavSystem::NavSystem() : impl_(std::make_unique<Impl>()), cache_(std::make_shared<NavMeshCache>()) {}

// The planner lets go of its work first. The agents are owned elsewhere and may live on, so only
// their navigation state is released here.
NavSystem::~NavSystem() {
    impl_->planner.Reset(nullptr);
    for (NavMeshAgent* a : impl_->agents) a->state_.reset();
}

// Null gives a fresh private cache, so cache_ is never null and EnsureMesh can use it unchecked.
// The current mesh stays; the new cache counts from the next build.
void NavSystem::SetCache(std::shared_ptr<NavMeshCache> cache) {
    cache_ = cache ? std::move(cache) : std::make_shared<NavMeshCache>();
}

// Only marks the mesh as outdated: data and query stay until the next EnsureMesh. With poly at
// zero, AfterUpdate places each active agent again, and that placement triggers the build.
void NavSystem::Rebuild() {
    impl_->built = false;
    for (NavMeshAgent* a : impl_->agents)
        if (a->state_) a->state_->poly = 0;
}

// While the hold names the active scene, EnsureMesh returns false instead of baking half-built
// geometry. BakeForScene lifts it, and so does a use of navigation in another scene.
void NavSystem::HoldBakeForSceneLoad() {
    Context& ctx = Context::Current();
    int scene = ctx.ActiveScene().handle;
    if (impl_->built && impl_->builtForScene == scene) return;  // already there
    impl_->holdForScene = scene;
}

// May be asked without a current context; the answer is then false.
bool NavSystem::BakeHeld() const {
    Context* ctx = Context::CurrentOrNull();
    return ctx && impl_->holdForScene != 0 && impl_->holdForScene == ctx->ActiveScene().handle;
}

bool NavSystem::BakeForScene() {
    // Lifted before EnsureMesh, which would otherwise refuse to build for this very scene.
    impl_->holdForScene = 0;
    if (!EnsureMesh()) return false;
    // Agents that waited for the mesh stand on it before any Start or Update runs.
    for (NavMeshAgent* a : impl_->agents) {
        // Passed over are agents already on the mesh, inactive ones, and mirrored copies, whose
        // transform belongs to the network mirror.
        if (!a->state_ || a->state_->poly || !a->isActiveAndEnabled() || a->gameObject().poseMirrored())
            continue;
        Transform& t = a->transform();
        // The transform sits baseOffset above the mesh point. With a baseOffset of 0.5, a
        // transform at height 3.0 looks for the mesh at 2.5, and the offset is added back when
        // writing.
        if (!PlaceAgent(*a, t.position() - Vector3{0, a->baseOffset, 0})) continue;
        if (a->updatePosition) t.SetPosition(a->position_ + Vector3{0, a->baseOffset, 0});
        // Read back from the transform, not taken from the value passed in, because AfterUpdate
        // compares exactly. Any difference would count as a move by other code and place the agent
        // again.
        a->lastWritten_ = t.position();
    }
    return true;
}

// Cheap when the active scene was already handled, so each query can call it first. A true result
// means that both data and query are set. A failure is remembered too, until Rebuild or a change
// of scene.
bool NavSystem::EnsureMesh() {
    Context& ctx = Context::Current();
    int scene = ctx.ActiveScene().handle;
    if (impl_->built && impl_->builtForScene == scene) return impl_->data != nullptr;
    if (impl_->holdForScene != 0) {
        if (impl_->holdForScene == scene) return false;  // the scene is still being built
        impl_->holdForScene = 0;                         // a scene that never finished loading
    }
    // Set before the work, so a failed attempt counts as done.
    impl_->built = true;
    impl_->builtForScene = scene;

    auto started = std::chrono::steady_clock::now();
    NavMeshBuilder::Signature sig = NavMeshBuilder::SourceSignature(ctx, settings.layerMask);
    // Everything that decides the mesh goes into the key: content version, scene name, settings,
    // and the hash and count of the source geometry. A new input to the bake must be added as
    // well, or stale meshes would match.
    std::string key = contentVersion + "|" + ctx.ActiveScene().name + "|" + settings.Key() + "|" +
                      std::to_string(sig.hash) + "|" + std::to_string(sig.sources);
    NavSettings s = settings;
    double bakeSeconds = 0;
    bool baked = false;
    auto lookupEnd = started;
    bool fromFile = false;
    std::string folder = meshFolder;
    bool store = storeBakedMeshes && !folder.empty();
    // Without sources the cache is not asked at all. The callback's side effects, `baked` and
    // `fromFile`, later tell a cache hit from a file or a bake; on a hit both stay false.
    impl_->data = sig.sources == 0 ? nullptr : cache_->GetOrBake(key, [&] {
        lookupEnd = std::chrono::steady_clock::now();
        if (!folder.empty()) {
            // The file named by this key, then the scene's own file (stored beside the content
            // ahead of time, or by a host that named its files by scene only).
            for (const std::string& name :
                 {KeyedMeshFile(ctx.ActiveScene().name, key), ctx.ActiveScene().name + ".navmesh"}) {
                std::string error, path = folder + "/" + name;
                // The key goes along so that a file made from other geometry or settings is turned
                // down, which matters most for the name that carries no hash.
                if (auto stored = NavMeshFile::Load(path, key, &error)) {
                    fromFile = true;
                    return stored;
                }
                // A missing file is the normal case and stays silent; only one that exists but
                // could not be used is reported.
                if (std::filesystem::exists(path)) LogWarning("Navigation: " + error + "; baking instead");
            }
        }
        baked = true;
        auto mesh = NavMeshBuilder::Bake(ctx, s);
        bakeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - lookupEnd).count();
        // Only a fresh bake is stored. A failed save is logged and the mesh is used all the same.
        if (mesh && store) {
            std::string error, path = folder + "/" + KeyedMeshFile(ctx.ActiveScene().name, key);
            std::error_code ec;
            // The error_code overload keeps a failure here from throwing out of the bake.
            std::filesystem::create_directories(folder, ec);
            if (!NavMeshFile::Save(*mesh, key, path, &error)) LogWarning("Navigation: " + error);
        }
        return mesh;
    });
    // A mesh from the cache or a file counts wholly as lookup time.
    if (!baked) lookupEnd = std::chrono::steady_clock::now();
    impl_->key = impl_->data ? key : std::string();

    // Resetting the planner ends the waiting searches, so they are noted first. AfterUpdate reads
    // the flag once the agent is placed again and plans anew.
    for (NavMeshAgent* a : impl_->agents)
        if (a->state_ && a->state_->pending) a->state_->replanWhenPlaced = true;
    impl_->planner.Reset(nullptr);
    if (impl_->query) {
        dtFreeNavMeshQuery(impl_->query);
        impl_->query = nullptr;
    }
    // Polygon references belong to the mesh they came from. Zero makes AfterUpdate place the agent
    // on the new one before using its corridor.
    for (NavMeshAgent* a : impl_->agents)
        if (a->state_) a->state_->poly = 0;

    NavBakeStats& st = impl_->stats;
    st = {};
    st.scene = scene;
    st.fromCache = !baked && !fromFile && impl_->data;
    st.fromFile = fromFile;
    st.bakeSeconds = bakeSeconds;
    st.lookupSeconds = std::chrono::duration<double>(lookupEnd - started).count();
    if (impl_->data) {
        st.hasMesh = true;
        // Travels with the mesh, so it is set even when another context did the bake and
        // bakeSeconds is 0.
        st.meshBakeSeconds = impl_->data->bakeSeconds;
        st.polygons = impl_->data->polygons;
        st.tiles = impl_->data->tiles;
    }
    ctx.Trace().Emit("nav_bake", {{"scene", ctx.ActiveScene().name},
                                  {"baked", baked},
                                  {"fromFile", fromFile},
                                  {"ms", (baked ? bakeSeconds : 0) * 1000.0},
                                  {"lookupMs", st.lookupSeconds * 1000.0},
                                  {"polygons", st.polygons}});
    // A bake while idle or during scene load holds up no running frame. Elsewhere it does, and one
    // warning per system is enough.
    if (baked && impl_->data && ctx.CurrentPhase() != Context::Phase::Idle &&
        ctx.CurrentPhase() != Context::Phase::SceneLoad && !impl_->warnedInFrame) {
        impl_->warnedInFrame = true;
        char ms[32];
        std::snprintf(ms, sizeof ms, "%.0f", bakeSeconds * 1000.0);
        LogWarning(std::string("Navigation: mesh baked inside a frame (") + ms +
                   " ms); a NavMeshSurface in the scene bakes it at the scene's load");
    }

    if (!impl_->data) {
        if (!impl_->warnedEmpty) LogWarning("Navigation: the scene has no walkable static geometry");
        impl_->warnedEmpty = true;
        return false;
    }
    impl_->query = dtAllocNavMeshQuery();
    // On failure both pointers are cleared while `built` stays set, so later calls return false
    // without trying again.
    if (!impl_->query || dtStatusFailed(impl_->query->init(impl_->data->mesh, kQueryNodes))) {
        LogError("Navigation: out of memory for the mesh query");
        if (impl_->query) dtFreeNavMeshQuery(impl_->query);
        impl_->query = nullptr;
        impl_->data = nullptr;
        return false;
    }
    // The planner gets the new mesh last, once the query on it works.
    impl_->planner.Reset(impl_->data->mesh);
    return true;
}

bool NavSystem::SaveMesh(const std::string& path) {
    // A true result guarantees that data is set, which makes the dereference below valid.
    if (!EnsureMesh()) return false;
    std::string error;
    if (NavMeshFile::Save(*impl_->data, impl_->key, path, &error)) return true;
    LogError("Navigation: " + error);
    return false;
}

// Never builds: 0 before the first mesh, and after Rebuild still the old mesh's count until the
// next use.
size_t NavSystem::PolygonCount() const {
    return impl_->data ? impl_->data->polygons : 0;
}

const NavBakeStats& NavSystem::LastBake() const {
    return impl_->stats;
}

uint64_t NavSystem::PathSearches() const {
    return impl_->planner.SearchesStarted();
}

size_t NavSystem::PendingPlans() const {
    return impl_->planner.QueuedCount();
}

bool NavSystem::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance) {
    // Cleared first, so a failed call leaves no earlier hit behind.
    hit = {};
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // distances.
    if (!EnsureMesh() || !source.IsFinite() || !(maxDistance > 0)) return false;
    // Keeps the search box finite when the caller passes infinity.
    float m = std::min(maxDistance, 1e6f);
    float ext[3] = {m, m, m};
    dtPolyRef ref;
    Vector3 p;
    if (!impl_->Nearest(source, ext, &ref, &p)) return false;
    float d = Vector3::Distance(source, p);
    // The search box reaches further at its corners than along its axes: with maxDistance 1, a
    // corner lies about 1.73 away. The true distance therefore decides.
    if (d > maxDistance) return false;
    hit = {p, d, true};
    return true;
}

float NavSystem::PathLength(Vector3 from, Vector3 to) {
    if (!EnsureMesh() || !from.IsFinite() || !to.IsFinite()) return Mathf::Infinity;
    Impl& m = *impl_;
    dtPolyRef a, b;
    Vector3 pa, pb;
    // Both ends must lie close to the mesh; unlike PathCorners, a far goal is not moved to the
    // nearest mesh.
    if (!m.Nearest(from, kDefaultExtents, &a, &pa) || !m.Nearest(to, kDefaultExtents, &b, &pb))
        return Mathf::Infinity;
    float s[3], e[3];
    ToDt(pa, s);
    ToDt(pb, e);
    float len = 0;
    // A path longer than one search holds is measured in parts, each from the end of the last.
    for (int i = 0; i < kMaxPathParts; ++i) {
        Impl::PathPart part;
        if (!m.SearchPart(a, b, s, e, part)) return Mathf::Infinity;
        // A search that ran out of nodes or buffer can go on from its last polygon. One that
        // stopped short without those flags has no way to b. A single polygon would mean no
        // progress, and the next part would repeat this one.
        bool limited =
            !part.reached && (part.status & (DT_OUT_OF_NODES | DT_BUFFER_TOO_SMALL)) && part.polys > 1;
        if (!part.reached && !limited) return Mathf::Infinity;
        // Corner 0 is the part's start. Corners at 0, 3 and 7 m along a line add 3 + 4 = 7.
        for (int c = 1; c < part.cornerCount; ++c)
            len += Vector3::Distance(FromDt(&part.corners[(c - 1) * 3]), FromDt(&part.corners[c * 3]));
        if (part.reached) return len;
        // The next part starts exactly where this one ended, so the lengths join without a gap.
        a = part.path[part.polys - 1];
        dtVcopy(s, part.end);
    }
    return Mathf::Infinity;
}

int NavSystem::PathCorners(Vector3 from, Vector3 to, Vector3* out, int max) {
    if (max <= 0 || !out || !EnsureMesh() || !from.IsFinite() || !to.IsFinite()) return 0;
    Impl& m = *impl_;
    dtPolyRef a, b;
    Vector3 pa, pb;
    // The start must be near the mesh, since the caller walks from there; the goal may be far off
    // it.
    if (!m.Nearest(from, kDefaultExtents, &a, &pa) || !m.NearestWide(to, &b, &pb)) return 0;
    float s[3], e[3];
    ToDt(pa, s);
    ToDt(pb, e);
    Impl::PathPart part;
    if (!m.SearchPart(a, b, s, e, part)) return 0;
    // The straight path starts at `from`'s mesh point; hand back what lies past it.
    int count = 0;
    for (int i = 1; i < part.cornerCount && count < max; ++i) out[count++] = FromDt(&part.corners[i * 3]);
    return count;
}

bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance) {
    return Context::Current().GetSystem<NavSystem>().SamplePosition(source, hit, maxDistance);
}

float NavMesh::PathLength(Vector3 from, Vector3 to) {
    return Context::Current().GetSystem<NavSystem>().PathLength(from, to);
}

// --- Agents ------------------------------------------------------------------------------------------

void NavSystem::AddAgent(NavMeshAgent& agent) {
    // A second registration would move the agent twice in one frame.
    if (std::find(impl_->agents.begin(), impl_->agents.end(), &agent) == impl_->agents.end())
        impl_->agents.push_back(&agent);
}

void NavSystem::RemoveAgent(NavMeshAgent& agent) {
    // Withdrawn before the agent leaves the list, so the planner holds no request for an agent
    // that may be about to go.
    impl_->planner.Cancel(agent);
    std::erase(impl_->agents, &agent);
}

// Moves only the agent's own position; callers write the transform and lastWritten_ themselves. A
// planned path is lost, so whoever needs it must plan again.
bool NavSystem::PlaceAgent(NavMeshAgent& agent, Vector3 position) {
    if (!EnsureMesh()) return false;
    dtPolyRef ref;
    Vector3 p;
    if (!impl_->NearestWide(position, &ref, &p)) return false;
    float dp[3];
    ToDt(p, dp);
    nav_detail::AgentState& st = *agent.state_;
    ++st.planId;  // a search from the old place is of no use
    st.pending = false;
    st.partial = false;
    st.restingAtGoal = false;
    st.poly = ref;
    // The corridor shrinks to the one polygon under the agent.
    st.corridor.reset(ref, dp);
    agent.position_ = p;
    return true;
}

// True means that a search was requested, not that a path exists. False means the agent is not on
// the mesh yet.
bool NavSystem::PlanAgent(NavMeshAgent& agent) {
    nav_detail::AgentState& st = *agent.state_;
    if (!st.poly || !impl_->query) return false;
    ++st.planId;
    dtPolyRef endRef = 0;
    Vector3 endPos = agent.destination_;
    // With no mesh near the destination the raw point is kept and goalRef is 0, which
    // RetargetAgent checks for.
    if (!impl_->NearestWide(agent.destination_, &endRef, &endPos)) endRef = 0;
    st.goal = endPos;
    st.goalRef = endRef;
    st.plannedFor = agent.destination_;
    st.partial = false;
    st.restingAtGoal = false;
    impl_->planner.Request(agent, nav_detail::NavPathPlanner::Kind::Fresh, planIterationsImmediate);
    return true;
}

// False tells the caller to plan afresh; true means that the present path still serves.
bool NavSystem::RetargetAgent(NavMeshAgent& agent) {
    nav_detail::AgentState& st = *agent.state_;
    Impl& m = *impl_;
    // While a search is pending or the corridor is partial, the corridor's end is not the goal and
    // cannot be shifted.
    if (!st.poly || !m.query || st.pending || st.partial) return false;
    if (!st.goalRef || st.corridor.getLastPoly() != st.goalRef) return true;  // ends short anyway: keep it
    dtPolyRef ref;
    Vector3 p;
    if (!m.Nearest(agent.destination_, kDefaultExtents, &ref, &p)) return false;
    float target[3];
    ToDt(p, target);
    if (!st.corridor.moveTargetPosition(target, m.query, &m.filter)) return false;
    // Detour slides the target along the surface and may stop at an edge, so the goal is read back
    // from the corridor, not taken from the request.
    st.goal = FromDt(st.corridor.getTarget());
    st.goalRef = st.corridor.getLastPoly();
    st.arrived = false;
    st.restingAtGoal = false;
    agent.pathEnd_ = st.goal;
    agent.hasPath_ = true;
    agent.remaining_ = st.RemainingLength(agent.position_, m.query, &m.filter);
    return true;
}

// Runs in three passes: collect a crowd member and a wished velocity per agent, steer the crowd
// into next positions, then move along the mesh. The passes stay apart so that agents avoid each
// other from one common state, not from neighbours already moved.
void NavSystem::AfterUpdate(Context&, float dt) {
    // Later steps divide by dt; the test also turns away NaN.
    if (!(dt > 0) || impl_->agents.empty()) return;
    Impl& m = *impl_;
    // Pumped first, so a path finished now is followed in this same frame.
    if (m.query) m.planner.Pump(std::max(planIterationsPerFrame, 1));
    // Walking a copy keeps the loop valid if the agent list changes meanwhile.
    m.snapshot.assign(m.agents.begin(), m.agents.end());
    m.members.clear();
    m.steps.clear();

    for (NavMeshAgent* a : m.snapshot) {
        if (!a->isActiveAndEnabled() || !a->state_) continue;
        nav_detail::AgentState& st = *a->state_;
        Transform& t = a->transform();
        if (a->gameObject().poseMirrored()) {
            // A remote copy: the network mirror moves it. The agent only follows, so that a copy
            // taking control starts from the last mirrored pose; others steer around it.
            if (!(t.position() == a->lastWritten_) &&
                PlaceAgent(*a, t.position() - Vector3{0, a->baseOffset, 0}))
                a->lastWritten_ = t.position();
            a->velocity_ = {};
            if (st.poly) {
                nav_detail::CrowdMember cm;
                cm.position = cm.next = a->position_;
                cm.radius = std::max(a->radius, 0.01f);
                cm.height = std::max(a->height, 0.01f);
                cm.steers = false;
                m.members.push_back(cm);
                // The null agent makes both later loops skip this entry while the indices stay
                // aligned.
                m.steps.push_back({nullptr, false, 0, 0});
            }
            continue;
        }
        // Placed on the mesh (first use, after a rebuild, or moved by other code).
        Vector3 surfaceTransform = t.position() - Vector3{0, a->baseOffset, 0};
        // With updatePosition off, other code is expected to move the transform, so a difference
        // means nothing.
        bool movedByOthers = a->updatePosition && !(t.position() == a->lastWritten_);
        if (!st.poly || movedByOthers) {
            // Read before PlaceAgent, which clears `pending`.
            bool hadPath = a->hasPath_ || st.pending || st.replanWhenPlaced;
            // Tried again next frame; replanWhenPlaced is still set then.
            if (!PlaceAgent(*a, surfaceTransform)) continue;
            st.replanWhenPlaced = false;
            if (hadPath && a->hasDestination_) PlanAgent(*a);
            if (a->updatePosition) {
                t.SetPosition(a->position_ + Vector3{0, a->baseOffset, 0});
                a->lastWritten_ = t.position();
            }
        }
        // A corridor cut short is extended before the agent reaches its end.
        if (st.partial && !st.pending && a->hasPath_ &&
            (st.corridor.getPathCount() <= kExtendPolygons ||
             Vector3::Distance(a->position_, FromDt(st.corridor.getTarget())) < kExtendDistance))
            m.planner.Request(*a, nav_detail::NavPathPlanner::Kind::Extend, 0);

        // Steering along the corridor's corners.
        float corners[kMaxCorners * 3];
        unsigned char flags[kMaxCorners];
        dtPolyRef polys[kMaxCorners];
        int nc =
            a->hasPath_ ? st.corridor.findCorners(corners, flags, polys, kMaxCorners, m.query, &m.filter) : 0;
        Vector3 desired{};
        float remaining = 0;
        // The end of a partial corridor is just where the search stopped, so the agent must not
        // brake or arrive there.
        bool finalCorner = nc > 0 && (flags[nc - 1] & DT_STRAIGHTPATH_END) && !st.partial;
        if (nc > 0) {
            Vector3 prev = a->position_;
            for (int i = 0; i < nc; ++i) {
                Vector3 c = FromDt(&corners[i * 3]);
                // With kMaxCorners found this may cover only the near part of the path, so it is
                // used for braking at the final corner alone.
                remaining += Vector3::Distance(prev, c);
                prev = c;
            }
            Vector3 to = FromDt(corners) - a->position_;
            to.y = 0;
            float speed = std::max(a->speed, 0.0f);
            float stopAt = std::max(a->stoppingDistance, 0.0f);
            // The highest speed from which the agent can still stop in the distance left, v =
            // sqrt(2ad). With acceleration 8 and 1 m to go it is 4 m/s; a stoppingDistance of 0.5
            // lowers it to about 2.8.
            if (finalCorner && a->autoBraking && a->acceleration > 0)
                speed =
                    std::min(speed, std::sqrt(2.0f * a->acceleration * std::max(remaining - stopAt, 0.0f)));
            // The 1 mm floor lets an agent with a stoppingDistance of 0 arrive despite rounding.
            if (finalCorner && remaining <= std::max(stopAt, 1e-3f)) {
                speed = 0;
                st.arrived = true;
            }
            desired = to.Normalized() * speed;
        } else if (a->hasPath_ && !st.partial) {
            // No corner is left on a complete path: the agent already stands at its end.
            st.arrived = true;
        }
        // A stopped agent keeps its path and slows down within its acceleration.
        if (a->isStopped || !a->hasPath_) desired = {};

        nav_detail::CrowdMember cm;
        cm.position = cm.next = a->position_;
        cm.velocity = a->velocity_;
        cm.desired = desired;
        cm.radius = std::max(a->radius, 0.01f);
        cm.height = std::max(a->height, 0.01f);
        cm.maxSpeed = std::max(a->speed, 0.0f);
        m.members.push_back(cm);
        m.steps.push_back({a, finalCorner, remaining, 0});
    }

    // Crowd steering: avoid the neighbours, move, then part whoever still overlaps.
    m.crowd.Index(m.members);
    m.crowd.Avoid(m.members);
    for (size_t i = 0; i < m.members.size(); ++i) {
        Impl::Step& s = m.steps[i];
        if (!s.agent) continue;
        NavMeshAgent* a = s.agent;
        nav_detail::CrowdMember& cm = m.members[i];
        // Without a positive acceleration the velocity changes practically at once.
        float accel = a->acceleration > 0 ? a->acceleration : 1e6f;
        // With acceleration 8 and dt 0.02 the velocity changes by at most 0.16 m/s in this frame.
        Vector3 v = Vector3::MoveTowards(a->velocity_, cm.desired, accel * dt);
        if (s.finalCorner && !a->isStopped && a->hasPath_) {
            // Never overshoot the end of the path (or the stopping distance).
            float room = std::max(s.remaining - std::max(a->stoppingDistance, 0.0f), 0.0f);
            // With 0.05 m of room and dt 0.02, a speed of 4 would step 0.08 m, so it is cut to
            // 2.5.
            if (v.Magnitude() * dt > room) v = v.Normalized() * (room / dt);
        }
        // Taken before Separate, so being pushed by neighbours does not keep an agent from
        // counting as arrived.
        s.ownSpeed = v.Magnitude();
        cm.next = a->position_ + v * dt;
    }
    m.crowd.Separate(m.members);

    for (size_t i = 0; i < m.members.size(); ++i) {
        Impl::Step& s = m.steps[i];
        if (!s.agent) continue;
        NavMeshAgent* a = s.agent;
        nav_detail::AgentState& st = *a->state_;
        Transform& t = a->transform();
        Vector3 next = m.members[i].next;
        Vector3 step = next - a->position_;
        if (step.SqrMagnitude() > 0) {
            float target[3];
            ToDt(next, target);
            // The corridor moves along the mesh and stops at its edges, so position and polygon
            // are read back, not assumed to match `next`.
            st.corridor.movePosition(target, m.query, &m.filter);
            Vector3 np = FromDt(st.corridor.getPos());
            st.poly = st.corridor.getFirstPoly();
            float h;
            if (dtStatusSucceed(m.query->getPolyHeight(st.poly, st.corridor.getPos(), &h))) np.y = h;
            // Taken from the distance really covered: an agent held by a wall starts the next
            // frame without speed it never had.
            a->velocity_ = (np - a->position_) / dt;
            a->position_ = np;
        } else {
            a->velocity_ = {};
        }
        if (a->hasPath_) a->remaining_ = st.RemainingLength(a->position_, m.query, &m.filter);
        // The path ends once the agent has arrived and also come to rest, so braking is not cut
        // off.
        if (a->hasPath_ && st.arrived && s.ownSpeed < 1e-3f) {
            a->hasPath_ = false;
            st.restingAtGoal = true;
            st.arrivedAt = a->position_;
        }

        if (a->updatePosition) {
            t.SetPosition(a->position_ + Vector3{0, a->baseOffset, 0});
            a->lastWritten_ = t.position();
        }
        Vector3 flat{a->velocity_.x, 0, a->velocity_.z};
        // The limit is a squared speed: below 0.01 m/s the agent keeps its heading, as so small a
        // step gives no reliable direction.
        if (a->updateRotation && flat.SqrMagnitude() > 1e-4f)
            t.SetRotation(Quaternion::RotateTowards(t.rotation(), Quaternion::LookRotation(flat),
                                                    std::max(a->angularSpeed, 0.0f) * dt));
    }
}

}  // namespace engine
