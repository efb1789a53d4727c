#pragma once
// One baked navigation mesh. Immutable once built and shared read-only between contexts
// through NavMeshCache; only the navigation sources see the Detour type behind it.
class dtNavMesh;

namespace engine {

class NavMeshData {
  public:
    NavMeshData() = default;
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    dtNavMesh* mesh = nullptr;
    int polygons = 0;
    int tiles = 0;
    double bakeSeconds = 0;  // wall time of the bake that made this mesh
};

}  // namespace engine
