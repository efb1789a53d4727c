#pragma once
// IslandWorld: the summary component on the island's root (both match scenes place the
// island). At creation it sets the navigation build for a 2 km island; once the scene is
// loaded it bakes the navigation mesh, or takes it from the cache when another context of the
// process baked it; at Start it traces one "world" event with what loaded:
//   {"kind": "world", "colliders": N, "buildings": N, "lootPoints": N, "waypoints": N,
//    "zones": N, "navPolygons": N, "navBaked": bool, "navBakeMs": wall-clock milliseconds}
// navBaked says whether this context did the bake; navBakeMs is the wall-clock time of the
// bake or cache look-up (-1 when nothing was baked at Start), the one field of the trace that
// is not simulated: a determinism check must leave it out.
//
// The bake at the scene load happens when the context shares its navigation cache (NavSystem::SetCache
// with a cache others hold too, as the host does for its clients), so the cost is paid once
// per process at the scene load. A context with a private cache (a unit test's) bakes on the
// first navigation use instead, as any scene does.
//
// Choices:
// - Navigation cells of 0.5 m (the engine default of 0.3 m would make a 2 km square about
//   45 million cells, many seconds of baking); 1.6 m doors still leave a passable gap. The
//   settings are part of the navigation cache key, so every context with the same settings
//   and geometry shares one mesh.
// - The counts are read from the island's own groups, so they say what the content holds:
//   buildings are the children of `buildingGroups`, loot points the children of `lootPoints`,
//   waypoints the leaves below `waypointGroups`, zones the children of `zones`; colliders are
//   every collider of the context's active objects.
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class IslandWorld : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> buildingGroups;
    engine::Ref<engine::GameObject> lootPoints;
    std::vector<engine::Ref<engine::GameObject>> waypointGroups;
    engine::Ref<engine::GameObject> zones;
    float navCellSize = 0.5f;  // metres
    int navTileSize = 128;     // cells per tile side
    bool bakeNavigation = true;

    void Awake() override;
    void OnSceneLoaded(const engine::Scene& scene) override;
    void Start() override;

    // The counts Start traces (also for tests).
    int BuildingCount() const;
    int LootPointCount() const;
    int WaypointCount() const;
    int ZoneCount() const;
};

void RegisterIslandWorld(engine::TypeRegistry& registry);

}  // namespace game
