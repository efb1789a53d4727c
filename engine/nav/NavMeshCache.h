#pragma once
// Baked navigation meshes by key, shared read-only between contexts (see NavMesh.h). The
// meshes themselves are immutable; the map is guarded, so contexts stepped on different
// threads may share one cache.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace engine {

class NavMeshData;

class NavMeshCache {
  public:
    // The mesh of `key`, baking it with `bake` when absent (a failed bake is not cached).
    std::shared_ptr<const NavMeshData> GetOrBake(
        const std::string& key, const std::function<std::shared_ptr<const NavMeshData>()>& bake);
    size_t Size() const;
    int BakeCount() const;

  private:
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const NavMeshData>> meshes_;
    int bakes_ = 0;
};

}  // namespace engine
