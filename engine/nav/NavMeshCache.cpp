#include "engine/nav/NavMeshCache.h"

namespace engine {

std::shared_ptr<const NavMeshData> NavMeshCache::GetOrBake(
    const std::string& key, const std::function<std::shared_ptr<const NavMeshData>()>& bake) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = meshes_.find(key);
        if (it != meshes_.end()) return it->second;
    }
    // Baked outside the lock: a bake takes long and other keys should not wait for it.
    std::shared_ptr<const NavMeshData> mesh = bake();
    std::lock_guard<std::mutex> lock(mutex_);
    ++bakes_;
    if (!mesh) return nullptr;
    auto [it, inserted] = meshes_.emplace(key, mesh);
    return it->second;
}

size_t NavMeshCache::Size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return meshes_.size();
}

int NavMeshCache::BakeCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return bakes_;
}

}  // namespace engine
