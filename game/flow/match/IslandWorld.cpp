/*
 * Applies the navigation settings in Awake, bakes a held mesh in OnSceneLoaded and reports the
 * outcome with the object counts in Start. That order matters: the settings must be in place
 * before the bake, and the statistics are read after it. The counts are taken from the group
 * transforms on each call, and an unset group counts as zero.
 */
#include "game/flow/match/IslandWorld.h"

#include "engine/core/base/Log.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Collider.h"

namespace game {

namespace {

// Counts direct children only, not deeper descendants.
int ChildCount(const engine::Ref<engine::GameObject>& group) {
    return group ? group->transform().childCount() : 0;
}

// A node without children counts as one leaf. A node holding one bare child and one child with
// three leaves gives 1 + 3 = 4.
int LeafCount(const engine::Transform& t) {
    if (t.childCount() == 0) return 1;
    int n = 0;
    for (const engine::Transform* c : t.children()) n += LeafCount(*c);
    return n;
}

}  // namespace

namespace {

// Shared: the NavSystem holds one reference and someone else (the host) another.
bool SharesNavCache(engine::NavSystem& nav) {
    return nav.Cache() && nav.Cache().use_count() > 1;
}

}  // namespace

void IslandWorld::Awake() {
    auto& nav = GetContext().GetSystem<engine::NavSystem>();
    // A value outside the range leaves the engine's setting untouched. Here the limits 0.05 and 10
    // are themselves excluded, while the tile limits 16 and 1024 are allowed.
    if (navCellSize > 0.05f && navCellSize < 10.0f) nav.settings.cellSize = navCellSize;
    if (navTileSize >= 16 && navTileSize <= 1024) nav.settings.tileSize = navTileSize;
    // The bake waits for the whole island, then runs at the scene load, outside any frame.
    if (bakeNavigation && SharesNavCache(nav)) nav.HoldBakeForSceneLoad();
}

void IslandWorld::OnSceneLoaded(const engine::Scene&) {
    auto& nav = GetContext().GetSystem<engine::NavSystem>();
    // Does nothing unless a bake is held, so a context with a private cache passes straight
    // through.
    if (nav.BakeHeld()) nav.BakeForScene();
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
    // Groups without children are skipped because LeafCount would count the empty group itself as
    // one waypoint.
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
    // The mesh was made at the scene load (or taken from another context's bake); a context
    // with a private cache bakes on first use instead, and reports -1 here.
    const engine::NavBakeStats& bake = nav.LastBake();
    // The handle comparison keeps statistics left from another scene's bake from being reported as
    // this one's.
    bool made = bake.hasMesh && bake.scene == ctx.ActiveScene().handle;
    bool baked = made && !bake.fromCache && !bake.fromFile;
    double ms = made ? (bake.bakeSeconds + bake.lookupSeconds) * 1000.0 : -1;
    int colliders = static_cast<int>(ctx.FindObjectsOfType<engine::Collider>().size());
    // The time is cut, not rounded, to a tenth of a millisecond: 12.37 becomes 123 tenths and is
    // traced as 12.3.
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
