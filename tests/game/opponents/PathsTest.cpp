// The waypoint registry and its groups, and a bot's ring of flight points: zone draws with the
// safe area, the escape search over blocked lines, the nearest-zone lookup and the ring's turns.
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "game/GameTypes.h"
#include "game/opponents/paths/AIPath.h"
#include "game/opponents/paths/AIWayPaths.h"
#include "game/opponents/paths/Paths.h"
#include "tests/support/SceneHelpers.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vector3;
using game::AIPath;

nlohmann::json Point(const std::string& name, float x, float y, float z) {
    return {{"name", name}, {"position", {x, y, z}}};
}

// Zone 0: four waypoints on the x axis at 0, 5, 10 and 30; zone 1 (named by its trigger, id 1):
// A, B, C at z = 100; zone 2: three waypoints. A wall stands between C and the second attacker.
std::shared_ptr<engine::ContentLibrary> Content(bool wall) {
    auto lib = std::make_shared<engine::ContentLibrary>();
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back(
        {{"name", "Zone0"}, {"components", {{{"type", "EnemyCreatTrigger"}, {"triggerID", 0}}}}});
    objects.push_back(
        {{"name", "Zone1"}, {"components", {{{"type", "EnemyCreatTrigger"}, {"triggerID", 1}}}}});
    nlohmann::json registry = {{"name", "AIPath"}, {"components", {{{"type", "AIPath"}}}}};
    registry["children"] = {
        {{"name", "Paths0"},
         {"components", {{{"type", "Paths"}, {"enemyCreatTrigger", "Zone0"}}}},
         {"children",
          {Point("W0", 0, 0, 0), Point("W5", 5, 0, 0), Point("W10", 10, 0, 0), Point("W30", 30, 0, 0)}}},
        {{"name", "Paths1"},
         {"components", {{{"type", "Paths"}, {"enemyCreatTrigger", "Zone1"}}}},
         {"children", {Point("A", -20, 0, 100), Point("B", 0, 0, 100), Point("C", 20, 0, 100)}}},
        {{"name", "Paths2"},
         {"components", {{{"type", "Paths"}}}},
         {"children", {Point("P0", 500, 0, 0), Point("P1", 510, 0, 0), Point("P2", 520, 0, 0)}}}};
    objects.push_back(registry);
    objects.push_back(Point("Attacker1", 0, 0, 150));
    objects.push_back(Point("Attacker2", 20, 0, 150));
    if (wall)
        objects.push_back({{"name", "Wall"},
                           {"position", {20, 0, 125}},
                           {"components", {{{"type", "BoxCollider"}, {"size", {4, 4, 1}}}}}});
    lib->AddScene("Paths", {{"objects", objects}});
    nlohmann::json ring = {{"name", "Bot"}, {"position", {0, 0, 0}}};
    nlohmann::json points = nlohmann::json::array();
    for (int i = 0; i < 8; ++i) {
        float a = static_cast<float>(i) * 3.14159265f / 4.0f;
        points.push_back(Point("WayPath", 20 * std::cos(a), 0, 20 * std::sin(a)));
    }
    ring["children"] = {
        {{"name", "WayPaths"}, {"components", {{{"type", "AIWayPaths"}}}}, {"children", points}}};
    lib->AddScene("Ring", {{"objects", {ring}}});
    return lib;
}

class PathsTest : public ::testing::Test {
  protected:
    void Load(bool wall) {
        world = std::make_unique<testsupport::TestWorld>(game::RegisterGameTypes, Content(wall));
        ctx = &world->AddContext();
        ASSERT_TRUE(ctx->LoadSceneNow("Paths"));
        ctx->StepFrame();
        ASSERT_TRUE(AIPath::_Instance());
    }
    AIPath& Registry() { return *AIPath::_Instance(); }
    engine::Transform* At(const std::string& path) {
        engine::GameObject* go = testsupport::ObjectAt(*ctx, path);
        return go ? &go->transform() : nullptr;
    }
    std::unique_ptr<testsupport::TestWorld> world;
    engine::Context* ctx = nullptr;
};

TEST_F(PathsTest, RegistryListsGroupsAndWaypointsInHierarchyOrder) {
    Load(false);
    ASSERT_EQ(Registry().zonePaths.size(), 3u);
    ASSERT_EQ(Registry().paths.size(), 10u);
    EXPECT_EQ(Registry().paths[0].Get(), At("AIPath/Paths0/W0"));
    EXPECT_EQ(Registry().paths[4].Get(), At("AIPath/Paths1/A"));
    EXPECT_EQ(game::Paths::_Instance().Get(), Registry().zonePaths[2].Get());
    EXPECT_EQ(Registry().Zone(3), nullptr);
    EXPECT_EQ(Registry().GetRandomPathInCurZone(7), nullptr);
    EXPECT_EQ(Registry().GetRandomPathInCurZone(-1), nullptr);
}

TEST_F(PathsTest, ZoneOtherThanZeroDrawsEveryWaypointWhateverTheSafeArea) {
    Load(false);
    ctx->Random().ScriptInts({0, 1, 2});
    for (const char* name : {"P0", "P1", "P2"})
        EXPECT_EQ(Registry().GetRandomPathInCurZone(2, Vector3{0, 0, 0}, 1.0f),
                  At(std::string("AIPath/Paths2/") + name));
}

TEST_F(PathsTest, ZoneZeroTakesOnlyWaypointsStrictlyInsideTheSafeArea) {
    Load(false);
    // Radius 10 around the origin: W10 lies exactly on the edge and is refused, W30 outside.
    ctx->Random().ScriptInts({2, 3, 1});
    EXPECT_EQ(Registry().GetRandomPathInCurZone(0, Vector3{0, 0, 0}, 10.0f), At("AIPath/Paths0/W5"));
    // Nothing qualifies (a safe area around x = 100 of radius 5): after the bounded draw the
    // waypoint nearest the centre is taken.
    EXPECT_EQ(Registry().GetRandomPathInCurZone(0, Vector3{100, 0, 0}, 5.0f), At("AIPath/Paths0/W30"));
    // Without a safe area any waypoint of zone 0 answers.
    ctx->Random().ScriptInts({3});
    EXPECT_EQ(Registry().GetRandomPathInCurZone(0, std::nullopt, 0), At("AIPath/Paths0/W30"));
}

TEST_F(PathsTest, EscapeTakesTheFirstWaypointWithABlockedLineElseARandomOne) {
    Load(true);
    std::vector<engine::Ref<engine::GameObject>> attackers{testsupport::ObjectAt(*ctx, "Attacker1"),
                                                           testsupport::ObjectAt(*ctx, "Attacker2")};
    EXPECT_EQ(Registry().GetEscapePath(attackers, nullptr, 1), At("AIPath/Paths1/C"));
    // Only the first attacker: no line is blocked, so a random waypoint of the zone.
    ctx->Random().ScriptInts({1});
    EXPECT_EQ(Registry().GetEscapePath({attackers[0]}, nullptr, 1), At("AIPath/Paths1/B"));
    ctx->Random().ScriptInts({0});
    EXPECT_EQ(Registry().GetEscapePath({}, nullptr, 1), At("AIPath/Paths1/A"));
}

TEST_F(PathsTest, ZoneIdOfTheNearestWaypointWithTiesToTheEarlierOne) {
    Load(false);
    engine::GameObject& probe = ctx->CreateGameObject("Probe");
    // Equally near W0 (zone 0) and A (zone 1) would need a point on their bisector; the origin
    // side of it is zone 0, and exactly between W30 and P0 stays with W30.
    struct Case {
        Vector3 at;
        int zone;
    };
    const Case cases[] = {{{1, 0, 0}, 0}, {{-20, 0, 95}, 1}, {{265, 0, 0}, 0}, {{266, 0, 0}, 2}};
    for (const Case& c : cases) {
        probe.transform().SetPosition(c.at);
        EXPECT_EQ(Registry().GetZoneID(&probe.transform()), c.zone) << c.at.x << "," << c.at.z;
        EXPECT_EQ(Registry().findPathDis, std::numeric_limits<float>::max());
    }
}

TEST(AIWayPathsTest, RingCollectsItsPointsAndTurnsByWholeDegreesEveryTenSeconds) {
    testsupport::TestWorld world(game::RegisterGameTypes, Content(false));
    engine::Context& ctx = world.AddContext();
    ASSERT_TRUE(ctx.LoadSceneNow("Ring"));
    engine::GameObject* ringObj = testsupport::ObjectAt(ctx, "Bot/WayPaths");
    ASSERT_NE(ringObj, nullptr);
    ctx.Random().ScriptInts({10, 44});
    ctx.StepFrame();
    auto* ring = ringObj->GetComponent<game::AIWayPaths>();
    ASSERT_EQ(ring->wayPathList.size(), 8u);
    const Vector3 first = ring->wayPathList[0]->position();
    auto turned = [&] { return Vector3::Angle(first, ring->wayPathList[0]->position()); };
    ctx.StepFrames(9 * 30);
    EXPECT_NEAR(turned(), 0.0f, 0.01f);
    ctx.StepFrames(31);
    EXPECT_NEAR(turned(), 10.0f, 0.05f);
    ctx.StepFrames(300);
    EXPECT_NEAR(turned(), 54.0f, 0.05f);  // 10 then 44 more, about world up
    EXPECT_NEAR(Vector3::Distance(ring->wayPathList[0]->position(), {0, 0, 0}), 20.0f, 1e-3f);
}

}  // namespace
