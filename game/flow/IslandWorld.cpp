/*
 * Applies navigation settings, optionally prepares the navigation mesh, and reports the world's
 * contents in one trace event. Awake writes the settings and Start uses them, so the cell and tile
 * sizes must not be moved to a later step. The counts are read from the scene hierarchy at each
 * call and are not cached.
 */
#include "game/flow/IslandWorld.h"

#include <chrono>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Collider.h"

namespace game {

namespace {

// Counts direct children only; an unset group counts as 0.
int ChildCount(const engine::Ref<engine::GameObject>& group) {
    return group ? group->transform().childCount() : 0;
}

// A node without children counts as one, itself. A group with two bare points and a path of three
// points gives 1 + 1 + 3 = 5; the path node itself is not counted.
int LeafCount(const engine::Transform& t) {
    if (t.childCount() == 0) return 1;
    int n = 0;
    for (const engine::Transform* c : t.children()) n += LeafCount(*c);
    return n;
}

}  // namespace

void IslandWorld::Awake() {
    auto& nav = GetContext().GetSystem<engine::NavSystem>();
    // Out-of-range values leave the system's setting untouched. The cell limits are exclusive, so
    // 0.05 is ignored, while the tile limits are inclusive, so 16 and 1024 are accepted.
    if (navCellSize > 0.05f && navCellSize < 10.0f) nav.settings.cellSize = navCellSize;
    if (navTileSize >= 16 && navTileSize <= 1024) nav.settings.tileSize = navTileSize;
}

int IslandWorld::BuildingCount() const {
    int n = 0;
    for (const auto& g : buildingGroups) n += ChildCount(g);
    return n;
}

int IslandWorld::LootPointCount() const {
    return ChildCount(lootPoints);
}

int IslandWorld::WaypointCount() const {
    int n = 0;
    for (const auto& g : waypointGroups)
        if (g && g->transform().childCount() > 0) n += LeafCount(g->transform());
    return n;
}

int IslandWorld::ZoneCount() const {
    return ChildCount(zones);
}

void IslandWorld::Start() {
    engine::Context& ctx = GetContext();
    auto& nav = ctx.GetSystem<engine::NavSystem>();
    // Taken before EnsureMesh so that a rise in the counter shows whether a bake really happened;
    // elapsed time alone would not tell.
    int bakesBefore = nav.Cache() ? nav.Cache()->BakeCount() : 0;
    // Stays -1 when the mesh step is skipped, which sets that case apart from a very quick one.
    double ms = -1;
    // Shared: the NavSystem holds one reference and someone else (the host) another.
    bool shared = nav.Cache() && nav.Cache().use_count() > 1;
    if (bakeNavigation && shared) {
        auto start = std::chrono::steady_clock::now();
        nav.EnsureMesh();
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    bool baked = nav.Cache() && nav.Cache()->BakeCount() > bakesBefore;
    int colliders = static_cast<int>(ctx.FindObjectsOfType<engine::Collider>().size());
    ctx.Trace().Emit(
        "world", {{"colliders", colliders},
                  {"buildings", BuildingCount()},
                  {"lootPoints", LootPointCount()},
                  {"waypoints", WaypointCount()},
                  {"zones", ZoneCount()},
                  {"navPolygons", nav.PolygonCount()},
                  {"navBaked", baked},
                  {"navBakeMs", ms < 0 ? -1.0 : static_cast<double>(static_cast<long long>(ms * 10)) / 10}});
}

void RegisterIslandWorld(engine::TypeRegistry& reg) {
    reg.Component<IslandWorld>("IslandWorld")
        .Field("buildingGroups", &IslandWorld::buildingGroups)
        .Field("lootPoints", &IslandWorld::lootPoints)
        .Field("waypointGroups", &IslandWorld::waypointGroups)
        .Field("zones", &IslandWorld::zones)
        .Field("navCellSize", &IslandWorld::navCellSize)
        .Field("navTileSize", &IslandWorld::navTileSize)
        .Field("bakeNavigation", &IslandWorld::bakeNavigation);
}

}  // namespace game
