#pragma once
// The per-context navigation system: the current mesh and the queries over it, and the frame
// step that plans, steers and moves the agents after each Update. The bake itself is in
// NavMeshBuilder, path planning in NavPathPlanner, crowd steering in NavCrowd.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime/Context.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshCache.h"

namespace engine {

class NavMeshAgent;

// How this context came by its current mesh.
struct NavBakeStats {
    bool hasMesh = false;
    bool fromCache = false;      // the cache held it: nothing was baked here
    bool fromFile = false;       // read from a stored mesh file (NavMeshFile.h) instead of baked
    double bakeSeconds = 0;      // this context's bake (0 when the mesh came from the cache)
    double meshBakeSeconds = 0;  // the bake that made the mesh, in whichever context ran it
    double lookupSeconds = 0;    // source signature and cache lookup
    int polygons = 0;
    int tiles = 0;
    int scene = 0;  // handle of the scene the mesh was made for
};

class NavSystem final : public System {
  public:
    NavSystem();
    ~NavSystem() override;

    void AfterUpdate(Context& ctx, float dt) override;

    NavSettings settings;
    // Part of the cache key: content that changes its geometry bumps it.
    std::string contentVersion;
    // Folder of stored meshes (NavMeshFile.h): a cache miss reads "<scene>-<key hash>.navmesh"
    // (the file for exactly this key), else "<scene>.navmesh" (one stored ahead of time), when
    // it is current, and bakes otherwise. A stored bake goes to the key's file, so two content
    // versions on one machine keep a mesh each; other files are left alone. Empty: no files.
    std::string meshFolder;
    // With a meshFolder: a mesh this context had to bake is stored there for later runs (a
    // host's per-machine cache, so each island is baked once, not at every start).
    bool storeBakedMeshes = false;
    // Stores the current mesh with its key (for a tool baking ahead of time).
    bool SaveMesh(const std::string& path);
    // Shares baked meshes with other contexts (by default this context keeps its own).
    void SetCache(std::shared_ptr<NavMeshCache> cache);
    const std::shared_ptr<NavMeshCache>& Cache() const { return cache_; }
    // Forgets the mesh; the next use builds (or fetches) it from the current geometry.
    void Rebuild();
    // Builds now when needed; false when the scene has no walkable geometry.
    bool EnsureMesh();
    size_t PolygonCount() const;
    const NavBakeStats& LastBake() const;

    // A scene being built declares it wants a mesh (NavMeshSurface): uses of navigation wait
    // until BakeForScene, which bakes once the scene is complete.
    void HoldBakeForSceneLoad();
    bool BakeForScene();
    // Whether such a bake is awaited for the active scene.
    bool BakeHeld() const;

    bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance);
    // Walkable length between two points; infinity when either is off the mesh or the second
    // cannot be reached from the first. Long paths are measured part by part.
    float PathLength(Vector3 from, Vector3 to);
    // The corners of the walkable path from `from` toward `to`, for something that walks a
    // path itself (an input-driven character): up to `max` corners into `out`, the first one
    // past `from`, the last the goal's nearest mesh point or, for a path longer than one search
    // holds, the end of its first part (ask again from there). Returns the count; 0 when `from`
    // is off the mesh or no path leaves its polygon. A goal off the mesh plans to the mesh
    // point nearest it. One search per call: callers keep it to a few a second.
    int PathCorners(Vector3 from, Vector3 to, Vector3* out, int max);

    // Search steps the planner may run per frame, shared by all agents, and the part of it a
    // SetDestination may spend at once when no other search waits.
    int planIterationsPerFrame = 4096;
    int planIterationsImmediate = 4096;
    size_t PendingPlans() const;
    // Path searches started in this context (statistics; a search may span frames).
    uint64_t PathSearches() const;

    // --- Used by NavMeshAgent ------------------------------------------------------------
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    bool PlaceAgent(NavMeshAgent& agent, Vector3 position);
    // Plans towards the agent's destination (at once when the planner is free).
    bool PlanAgent(NavMeshAgent& agent);
    // Moves the planned path's end to a destination near the last one, without a search.
    bool RetargetAgent(NavMeshAgent& agent);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<NavMeshCache> cache_;
};

}  // namespace engine
