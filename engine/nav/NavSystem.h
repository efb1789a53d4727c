#pragma once
// The per-context navigation system: the current mesh, the Detour query over it, and the
// agents it moves after each Update.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Context.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshCache.h"

namespace engine {

class NavMeshAgent;

class NavSystem final : public System {
  public:
    NavSystem();
    ~NavSystem() override;

    void AfterUpdate(Context& ctx, float dt) override;

    NavSettings settings;
    // Part of the cache key: content that changes its geometry bumps it.
    std::string contentVersion;
    // Shares baked meshes with other contexts (by default this context keeps its own).
    void SetCache(std::shared_ptr<NavMeshCache> cache);
    const std::shared_ptr<NavMeshCache>& Cache() const { return cache_; }
    // Forgets the mesh; the next use builds (or fetches) it from the current geometry.
    void Rebuild();
    // Builds now when needed; false when the scene has no walkable geometry.
    bool EnsureMesh();
    size_t PolygonCount() const;

    bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance);
    float PathLength(Vector3 from, Vector3 to);

    // --- Used by NavMeshAgent ------------------------------------------------------------
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    bool PlaceAgent(NavMeshAgent& agent, Vector3 position);
    bool PlanAgent(NavMeshAgent& agent);

  private:
    float CornerLength(NavMeshAgent& agent);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<NavMeshCache> cache_;
};

}  // namespace engine
