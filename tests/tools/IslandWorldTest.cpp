// The committed island as the match scenes load it: ground under every marker, circle centres
// that pass the ground and no-circle tests, zones that hold their circles, a character that
// lands on roofs, floors and terrain, and a navigation mesh that connects each zone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "game/GameTypes.h"
#include "game/flow/match/IslandWorld.h"
#include "tests/support/SceneHelpers.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::GameObject;
using engine::Physics;
using engine::RaycastHit;
using engine::Vector3;

// Raycast masks with one bit per layer: a hit on kGround reports layer 15, and kNoCircle selects
// layer 18.
constexpr int kGround = 1 << 15;
constexpr int kNoCircle = 1 << 18;

// Loads the island template alone, without the rest of a match scene. SetUp prepares the content,
// the registry and one context; each test then calls Load() before it looks anything up, because
// At(), Children() and ZoneCount() read the objects of the loaded scene.
class IslandWorldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        content_ = testsupport::LoadContentOrEmpty(BR_CONTENT_DIR);
        // A scene made in code with a single object, the island template. It has to be in the
        // library before Load() asks for it by name.
        content_->AddScene("IslandOnly",
                           {{"objects", nlohmann::json::array({{{"template", "Island/Island"}}})}});
        world_ = std::make_unique<testsupport::TestWorld>(game::RegisterGameTypes, content_);
        // The world makes its first context current. The tests' Physics and NavMesh calls are
        // static and pass no context of their own.
        ctx_ = &world_->AddContext();
    }

    // Loads the island; with `sharedNavigation` the context shares its navigation cache (as
    // the host's clients do), so the island bakes its mesh at Start.
    void Load(bool sharedNavigation) {
        // The cache has to be in place before the scene loads, since the bake happens at the
        // island's Start.
        if (sharedNavigation) {
            navCache_ = std::make_shared<engine::NavMeshCache>();
            ctx_->GetSystem<engine::NavSystem>().SetCache(navCache_);
        }
        // Set before the load so that the island's own "world" event is caught; events of other
        // kinds are dropped.
        ctx_->Trace().SetSink([this](const std::string& line) {
            auto e = nlohmann::json::parse(line);
            if (e.value("kind", "") == "world") worldEvents_.push_back(e);
        });
        ASSERT_TRUE(ctx_->LoadScene("IslandOnly"));
        ctx_->StepFrames(2);  // the load at the end of the first frame, Start in the second
        ASSERT_NE(At(""), nullptr) << "the island did not load";
    }

    // Paths are relative to the island's root object, and an empty path gives the root itself.
    GameObject* At(const std::string& path) {
        return testsupport::ObjectAt(*ctx_, path.empty() ? "Island" : "Island/" + path);
    }
    // World positions of the children of a group.
    std::vector<Vector3> Children(const std::string& group) {
        // A missing group gives an empty list and no failure, so tests that loop over the result
        // check its size first.
        std::vector<Vector3> out;
        if (GameObject* g = At(group))
            for (const engine::Transform* c : g->transform().children()) out.push_back(c->position());
        return out;
    }
    int ZoneCount() {
        return At("SpawnZonesOffline") ? At("SpawnZonesOffline")->transform().childCount() : 0;
    }

    std::shared_ptr<engine::ContentLibrary> content_;
    std::unique_ptr<testsupport::TestWorld> world_;
    engine::Context* ctx_ = nullptr;
    std::shared_ptr<engine::NavMeshCache> navCache_;
    std::vector<nlohmann::json> worldEvents_;
};

TEST_F(IslandWorldTest, CircleCentresHaveGroundAndNoNoCircleVolumeBelow) {
    Load(false);
    std::vector<Vector3> centres = Children("DuQuanPos");
    EXPECT_GE(centres.size(), 23u);
    for (size_t i = 0; i < centres.size(); ++i) {
        SCOPED_TRACE("DuQuanPos/Pos" + std::to_string(i));
        // Starting 250 m up puts the ray above the ground at the centre. Each ray is masked to one
        // layer: the first must find ground, and the second must find no volume at any depth, even
        // one hidden under the terrain.
        Vector3 from = centres[i] + Vector3{0, 250, 0};
        EXPECT_TRUE(Physics::Raycast(from, Vector3::down(), Physics::Infinity, kGround));
        EXPECT_FALSE(Physics::Raycast(from, Vector3::down(), Physics::Infinity, kNoCircle));
    }
    // Deep water is marked: the open sea and every lake's middle reject a centre; and the
    // marks lie below the floor, so an ordinary ray meets the ground first.
    std::vector<Vector3> water = {{0, 0, -1000}, {1000, 0, 0}, {-700, 0, 700}};
    for (const Vector3& lake : Children("Water")) {
        // A lake at exactly the origin is left out. For the others the probe moves 25 m along z,
        // so a lake at (300, 0, 400) is tested at (300, 0, 425).
        if (lake != Vector3{}) water.push_back(lake + Vector3{0, 0, 25});  // off the isle in the middle
    }
    // Three open-sea points are listed above, so four means that at least one lake was added.
    ASSERT_GE(water.size(), 4u) << "no lakes";
    for (const Vector3& p : water) {
        SCOPED_TRACE(testing::Message() << "water at " << p.x << ", " << p.z);
        Vector3 from = p + Vector3{0, 250, 0};
        EXPECT_TRUE(Physics::Raycast(from, Vector3::down(), Physics::Infinity, kNoCircle));
        RaycastHit hit;
        // No mask here, so the nearest collider of the default layers is returned. Layer 15 as the
        // first hit shows that the no-circle mark found just before does not cover the ground.
        ASSERT_TRUE(Physics::Raycast(from, Vector3::down(), hit));
        EXPECT_EQ(hit.layer, 15);
    }
}

TEST_F(IslandWorldTest, EveryMarkerHasGroundJustBelowIt) {
    Load(false);
    std::vector<std::string> groups = {
        "DownMovePos", "DownMovePosOffline", "BombPos", "ParadropPos",  "LootPos", "CarPos",
        "BikePos",     "HorsePos",           "TankPos", "AIPath/Paths0"};
    for (int i = 0; i < ZoneCount(); ++i) {
        // Offline paths and spawn zones are numbered alike, one pair of groups per zone.
        groups.push_back("ZonePathsOffline/Paths" + std::to_string(i));
        groups.push_back("SpawnZonesOffline/Zone" + std::to_string(i));
    }
    // These counts also keep the loop below honest: an empty or misnamed group would have no
    // markers to fail on.
    EXPECT_EQ(Children("DownMovePos").size(), 100u);
    EXPECT_EQ(Children("DownMovePosOffline").size(), 45u);
    EXPECT_GE(Children("LootPos").size(), 300u);
    EXPECT_GE(Children("AIPath/Paths0").size(), 200u);
    for (const char* spots : {"CarPos", "BikePos", "HorsePos", "TankPos"})
        EXPECT_FALSE(Children(spots).empty()) << spots;
    for (const std::string& group : groups) {
        std::vector<Vector3> markers = Children(group);
        for (size_t i = 0; i < markers.size(); ++i) {
            RaycastHit hit;
            // The ray starts 0.5 m above the marker and is 3.5 m long, so it accepts ground from
            // 0.5 m above the marker down to 3 m below it. Ground at 12.0 under a marker at 14.0
            // passes; ground at 10.0 does not.
            bool found = Physics::Raycast(markers[i] + Vector3{0, 0.5f, 0}, Vector3::down(), hit, 3.5f);
            // The ray is not masked, so a marker standing over another collider, such as a prop,
            // fails as well. The layer is read only when something was hit.
            EXPECT_TRUE(found && hit.layer == 15)
                << group << " #" << i << " at " << markers[i].x << ", " << markers[i].y << ", "
                << markers[i].z
                << (found ? " first meets layer " + std::to_string(hit.layer) : " has nothing below");
        }
    }
}

TEST_F(IslandWorldTest, ZonesHoldTheirCirclesAndThePlaneRoutesCrossTheDropZone) {
    Load(false);
    std::vector<Vector3> centres = Children("DuQuanPos");
    // Zones and centres are matched by index below, so the counts must agree before the loop.
    ASSERT_EQ(ZoneCount(), static_cast<int>(centres.size())) << "one offline zone per circle centre";
    const float finalCircleRadius = 90;  // the offline circle's last stage stays within this
    for (size_t i = 0; i < centres.size(); ++i) {
        SCOPED_TRACE("zone " + std::to_string(i));
        GameObject* zone = At("SpawnZonesOffline/Zone" + std::to_string(i));
        ASSERT_NE(zone, nullptr);
        EXPECT_GE(zone->transform().childCount(), 8);
        auto* box = zone->GetComponent<engine::BoxCollider>();
        ASSERT_TRUE(box && box->isTrigger);
        engine::Bounds b = box->bounds();
        // The whole final circle must fit inside the box on this axis, not just its centre. A
        // centre 30 m from the middle of the box needs a half-width of at least 30 + 90 = 120 m.
        EXPECT_LE(std::fabs(centres[i].x - b.center.x) + finalCircleRadius, b.extents.x);
        EXPECT_LE(std::fabs(centres[i].z - b.center.z) + finalCircleRadius, b.extents.z);
        EXPECT_TRUE(b.Contains(centres[i]));
        EXPECT_NE(At("ZonePathsOffline/Paths" + std::to_string(i)), nullptr);
        EXPECT_NE(At("ZonePropsOffline/Props" + std::to_string(i)), nullptr);
    }
    // The online zone 0 covers the island: its waypoints reach out to every side.
    std::vector<Vector3> online = Children("AIPath/Paths0");
    // minmax_element returns the end iterator for an empty range, and dereferencing that below
    // would be undefined.
    ASSERT_FALSE(online.empty());
    auto [minX, maxX] = std::minmax_element(online.begin(), online.end(),
                                            [](const Vector3& a, const Vector3& b) { return a.x < b.x; });
    auto [minZ, maxZ] = std::minmax_element(online.begin(), online.end(),
                                            [](const Vector3& a, const Vector3& b) { return a.z < b.z; });
    EXPECT_GT(maxX->x - minX->x, 1200);
    EXPECT_GT(maxZ->z - minZ->z, 1200);

    GameObject* drop = At("LandTrigger");
    ASSERT_NE(drop, nullptr);
    engine::Bounds zone = drop->GetComponent<engine::BoxCollider>()->bounds();
    for (const char* sceneName : {"MainScene", "MainScene_Offline"}) {
        // The match scenes are read as JSON and not loaded, so the route ends are the positions as
        // written in the file, while the drop zone comes from the loaded island.
        const engine::ContentFile* scene = content_->Scene(sceneName);
        ASSERT_NE(scene, nullptr);
        const nlohmann::json* routes = nullptr;
        for (const auto& o : scene->root["objects"])
            if (o.value("name", "") == "PlaneRoute") routes = &o["children"];
        ASSERT_NE(routes, nullptr) << sceneName;
        // Looks up a route end by its name. The lambda returns a value, so it cannot use the
        // ASSERT macros; it records a failure and returns the origin to let the loop finish.
        auto point = [&](const std::string& name) {
            for (const auto& c : *routes)
                if (c.value("name", "") == name)
                    return Vector3{c["position"][0], c["position"][1], c["position"][2]};
            ADD_FAILURE() << sceneName << ": no " << name;
            return Vector3{};
        };
        for (int i = 0; i < 3; ++i) {
            Vector3 a = point("Left" + std::to_string(i)), b = point("Right" + std::to_string(i));
            bool crosses = false;
            // Samples up to 1001 evenly spaced points from one end to the other and stops at the
            // first one inside the zone. On a 3000 m route the points are 3 m apart.
            for (int s = 0; s <= 1000 && !crosses; ++s)
                crosses = zone.Contains(Vector3::Lerp(a, b, s / 1000.0f));
            EXPECT_TRUE(crosses) << sceneName << " route " << i << " misses the drop zone";
        }
    }
}

TEST_F(IslandWorldTest, CharacterDroppedOnARoofAFloorAndTheTerrainRestsThere) {
    Load(false);
    GameObject* building = At("Settlements/Town0/Buildings/Building0");
    ASSERT_NE(building, nullptr);
    Vector3 centre = building->transform().position();
    RaycastHit roof, floor, terrain;
    // Coming from 200 m above the building's centre, the first ground hit is taken as the roof.
    ASSERT_TRUE(
        Physics::Raycast(centre + Vector3{0, 200, 0}, Vector3::down(), roof, Physics::Infinity, kGround));
    // Starts half a metre under the roof hit, so the roof is not met again, and a metre to the
    // side on both axes. With the roof at 20.0 the ray starts at 19.5 and goes down to the floor.
    ASSERT_TRUE(Physics::Raycast(Vector3{centre.x + 1, roof.point.y - 0.5f, centre.z + 1}, Vector3::down(),
                                 floor, Physics::Infinity, kGround));
    std::vector<Vector3> open = Children("AIPath/Paths0");
    ASSERT_FALSE(open.empty());
    ASSERT_TRUE(
        Physics::Raycast(open[0] + Vector3{0, 5, 0}, Vector3::down(), terrain, Physics::Infinity, kGround));
    // Confirms that the second ray reached a storey's depth below and did not stop at the
    // underside of the roof.
    EXPECT_GT(roof.point.y - floor.point.y, 2.5f);

    struct Case {
        const char* what;
        RaycastHit surface;
        float dropFrom;  // metres above the surface, of the feet
    };
    // The floor case drops from only 0.5 m: the room is known to be just over 2.5 m high, so a 3 m
    // drop could start in or above the roof.
    for (const Case& c :
         {Case{"roof", roof, 3.0f}, Case{"floor", floor, 0.5f}, Case{"terrain", terrain, 3.0f}}) {
        SCOPED_TRACE(c.what);
        GameObject& walker = ctx_->CreateGameObject("walker");
        auto& body = walker.AddComponent<engine::CharacterController>();
        // The controller's centre is its object's position; its feet are half its height lower.
        walker.transform().SetPosition(c.surface.point + Vector3{0, c.dropFrom + body.height / 2, 0});
        // 60 moves of 0.25 m make 15 m of downward travel. A 3 m drop uses about 12 of them, and
        // the rest press the body against the surface, so one that sinks through it shows up in
        // the height check.
        for (int i = 0; i < 60; ++i) body.Move({0, -0.25f, 0});
        float feet = walker.transform().position().y - body.height / 2;
        EXPECT_NEAR(feet, c.surface.point.y, 0.2f);
        EXPECT_TRUE(body.isGrounded());
        // Takes this walker out of play before the next one is dropped.
        walker.SetActive(false);
    }
}

// Bakes the island once (several seconds), so everything that needs the mesh is here.
TEST_F(IslandWorldTest, NavigationIsBakedAtLoadAndConnectsEachZone) {
    Load(true);
    // One load must report exactly once; the check is fatal because the event is read by index
    // next.
    ASSERT_EQ(worldEvents_.size(), 1u);
    const nlohmann::json& e = worldEvents_[0];
    // The defaults passed to value() fail these checks, so a field missing from the event counts
    // as a failure too.
    EXPECT_TRUE(e.value("navBaked", false));
    EXPECT_GT(e.value("navBakeMs", -1.0), 0);
    EXPECT_GT(e.value("navPolygons", 0), 1000);
    EXPECT_GT(e.value("colliders", 0), 500);
    EXPECT_GT(e.value("buildings", 0), 50);
    EXPECT_GE(e.value("lootPoints", 0), 300);
    EXPECT_EQ(e.value("zones", 0), ZoneCount());
    auto* summary = At("")->GetComponent<game::IslandWorld>();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(e.value("waypoints", 0), summary->WaypointCount());
    // The fixture's cache must have seen a single bake for this load.
    EXPECT_EQ(navCache_->BakeCount(), 1);

    // Path length doubles as the connection test: a finite length means there is a path between
    // the two points.
    auto connected = [](Vector3 a, Vector3 b) { return std::isfinite(engine::NavMesh::PathLength(a, b)); };
    // Each zone's waypoints form one connected set: neighbours within 160 m joined when a path
    // exists, then every waypoint must share the first one's set.
    auto checkZone = [&](const std::string& group) {
        std::vector<Vector3> w = Children(group);
        ASSERT_GE(w.size(), 2u) << group;
        // Disjoint sets kept as a parent array: each waypoint starts as its own root, and joining
        // two sets points one root at the other.
        std::vector<size_t> parent(w.size());
        std::iota(parent.begin(), parent.end(), 0);
        // Follows parents to the root and shortens the chain on the way back. With parents {1, 2,
        // 2}, find(0) returns 2 and leaves parent[0] = 2. It is a std::function because it calls
        // itself.
        std::function<size_t(size_t)> find = [&](size_t i) {
            return parent[i] == i ? i : parent[i] = find(parent[i]);
        };
        // The distance and set checks come first, so a path is searched only for near pairs not
        // yet joined. With waypoints at 0, 100 and 200 m on a line, the first and last are too far
        // apart to be tested but still end up in one set through the middle one.
        for (size_t i = 0; i < w.size(); ++i)
            for (size_t j = i + 1; j < w.size(); ++j)
                if (Vector3::Distance(w[i], w[j]) < 160 && find(i) != find(j) && connected(w[i], w[j]))
                    parent[find(i)] = find(j);
        for (size_t i = 1; i < w.size(); ++i)
            EXPECT_EQ(find(i), find(0)) << group << " waypoint " << i << " at " << w[i].x << ", " << w[i].z
                                        << " is cut off from waypoint 0";
    };
    checkZone("AIPath/Paths0");
    for (int i = 0; i < ZoneCount(); ++i) checkZone("ZonePathsOffline/Paths" + std::to_string(i));

    // Random nearby pairs of all waypoints are connected; the lake's isle is on the mesh but
    // deliberately cut off from the shore.
    std::vector<Vector3> all = Children("AIPath/Paths0");
    for (int i = 0; i < ZoneCount(); ++i)
        for (const Vector3& p : Children("ZonePathsOffline/Paths" + std::to_string(i))) all.push_back(p);
    // A fixed start value makes every run test the same pairs, so a failure can be repeated.
    uint64_t state = 12345;
    auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Keeps the top 31 bits. The low bits of a generator that wraps at 2^64 repeat in short
        // cycles, which would show in the modulo below.
        return static_cast<size_t>(state >> 33);
    };
    int pairs = 0;
    for (int attempt = 0; attempt < 20000 && pairs < 300; ++attempt) {
        const Vector3& a = all[next() % all.size()];
        const Vector3& b = all[next() % all.size()];
        // Distant pairs are skipped and do not count towards the 300, which is why many more
        // attempts are allowed.
        if (Vector3::Distance(a, b) > 200) continue;
        ++pairs;
        EXPECT_TRUE(connected(a, b)) << a.x << ", " << a.z << " to " << b.x << ", " << b.z;
    }
    // Shows that the attempts did not run out before 300 near pairs had been tested.
    EXPECT_EQ(pairs, 300);

    GameObject* isle = nullptr;
    // Not every lake needs an isle; if several have one, the last found is used.
    for (const engine::Transform* lake : At("Water")->transform().children())
        if (engine::Transform* t = lake->Find("Island")) isle = &t->gameObject();
    ASSERT_NE(isle, nullptr) << "no lake with an isle";
    Vector3 isleCentre = isle->transform().position();
    const engine::Transform& lake = *isle->transform().parent();
    // The lake's horizontal scale is taken as its radius. With a radius of 100 the shore point
    // lies 120 m from the lake's centre along x, 20 m outside the edge.
    float radius = lake.localScale().x;
    engine::NavMeshHit onIsle;
    ASSERT_TRUE(engine::NavMesh::SamplePosition(isleCentre, onIsle, 3)) << "the isle is not on the mesh";
    Vector3 shore = lake.position() + Vector3{radius + 20, 0, 0};
    engine::NavMeshHit onShore;
    // Both ends must be on the mesh first; otherwise the missing path below would say nothing
    // about the water between them.
    ASSERT_TRUE(engine::NavMesh::SamplePosition(shore, onShore, 10));
    EXPECT_FALSE(connected(onIsle.position, onShore.position));
}

}  // namespace
