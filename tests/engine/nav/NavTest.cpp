// Navigation scenarios: a floor with an obstacle, agents walking it, the shared cache, the bake
// at scene load, long paths over a large obstructed floor, and agents walking as a crowd.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

void Register(TypeRegistry& reg) {
    RegisterPhysics(reg);
    RegisterNav(reg);
}

GameObject& Box(Context& ctx, const std::string& name, Vector3 pos, Vector3 size) {
    GameObject& go = ctx.CreateGameObject(name);
    go.SetLayer(15);
    go.transform().SetPosition(pos);
    go.AddComponent<BoxCollider>().size = size;
    return go;
}

// A 40 x 40 floor (top at y = 0) with a wall across the middle, open at both ends.
void BuildLevel(Context& ctx) {
    Box(ctx, "floor", {0, -0.5f, 0}, {40, 1, 40});
    Box(ctx, "wall", {0, 1, 0}, {24, 2, 1});
}

class NavTest : public ::testing::Test {
  protected:
    testsupport::TestWorld world{Register};
    Context& ctx = world.AddContext();

    NavMeshAgent& Agent(Vector3 pos) {
        GameObject& go = ctx.CreateGameObject("bot");
        go.transform().SetPosition(pos);
        return go.AddComponent<NavMeshAgent>();
    }
};

TEST_F(NavTest, AgentWalksAroundAnObstacleToItsDestination) {
    BuildLevel(ctx);
    NavMeshAgent& agent = Agent({0, 0, -8});
    ASSERT_TRUE(agent.isOnNavMesh());
    EXPECT_NEAR(agent.transform().position().y, 0, 0.25f);

    const Vector3 target{0.3f, 0, 8.7f};
    ASSERT_TRUE(agent.SetDestination(target));
    EXPECT_EQ(agent.destination(), target);  // exactly as set
    EXPECT_TRUE(agent.hasPath());
    EXPECT_FALSE(agent.pathPending());
    float planned = agent.remainingDistance();
    EXPECT_GT(planned, 2 * 12.0f);  // around the wall, not through it

    float widest = 0;
    bool arrived = ctx.StepUntil(
        [&] {
            widest = std::max(widest, std::fabs(agent.transform().position().x));
            return !agent.hasPath();
        },
        30 * 30);
    ASSERT_TRUE(arrived);
    EXPECT_GT(widest, 12.0f);
    EXPECT_LT(Vector3::Distance(agent.transform().position(), target), 0.3f);
    EXPECT_LT(agent.remainingDistance(), 0.3f);
    EXPECT_LT(agent.velocity().Magnitude(), 1e-3f);
    EXPECT_EQ(agent.destination(), target);
}

TEST_F(NavTest, UnreachableDestinationEndsAtTheNearestReachablePoint) {
    BuildLevel(ctx);
    Box(ctx, "island", {0, 4.5f, 40}, {6, 1, 6});  // a raised platform no ramp reaches
    NavMeshAgent& agent = Agent({0, 0, 10});
    agent.speed = 6;
    const Vector3 target{0, 5, 40};
    ASSERT_TRUE(agent.SetDestination(target));
    ASSERT_TRUE(ctx.StepUntil([&] { return !agent.hasPath(); }, 30 * 20));
    Vector3 end = agent.transform().position();
    EXPECT_EQ(agent.destination(), target);
    // As near to the target as the floor's mesh gets (its edge at x = 0).
    NavMeshHit edge;
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 20}, edge, 2));
    float nearest = Vector3::Distance(target, edge.position);
    EXPECT_LT(Vector3::Distance(end, target), nearest + 0.1f);
    EXPECT_GT(end.z, 19.0f);  // at the floor's far edge, less the agent's radius
    EXPECT_LT(end.z, 20.0f);
    EXPECT_NEAR(end.y, 0, 0.25f);
}

TEST_F(NavTest, StoppingDistanceStopFlagAndWarp) {
    BuildLevel(ctx);
    NavMeshAgent& agent = Agent({-5, 0, -8});
    agent.stoppingDistance = 2;
    ASSERT_TRUE(agent.SetDestination({5, 0, -8}));
    ASSERT_TRUE(ctx.StepUntil([&] { return !agent.hasPath(); }, 30 * 10));
    EXPECT_NEAR(Vector3::Distance(agent.transform().position(), {5, 0, -8}), 2, 0.2f);

    agent.SetDestination({-5, 0, -8});
    agent.isStopped = true;
    Vector3 held = agent.transform().position();
    ctx.StepFrames(30);
    EXPECT_LT(Vector3::Distance(agent.transform().position(), held), 0.05f);
    EXPECT_TRUE(agent.hasPath());
    agent.isStopped = false;
    ctx.StepFrames(20);
    EXPECT_GT(Vector3::Distance(agent.transform().position(), held), 0.5f);

    ASSERT_TRUE(agent.Warp({10, 3, 10}));  // onto the floor below the point
    EXPECT_NEAR(agent.transform().position().x, 10, 0.2f);
    EXPECT_NEAR(agent.transform().position().y, 0, 0.25f);
    EXPECT_FALSE(agent.hasPath());

    // Moved by other code: the agent continues from there.
    agent.stoppingDistance = 0;
    agent.transform().SetPosition({-10, 0, 10});
    agent.SetDestination({-10, 0, 14});
    ctx.StepUntil([&] { return !agent.hasPath(); }, 30 * 5);
    EXPECT_LT(Vector3::Distance(agent.transform().position(), {-10, 0, 14}), 0.3f);

    // updatePosition off: the agent simulates, the transform stays.
    agent.updatePosition = false;
    Vector3 before = agent.transform().position();
    agent.SetDestination({-10, 0, 18});
    ctx.StepFrames(20);
    EXPECT_EQ(agent.transform().position(), before);
    EXPECT_GT(agent.nextPosition().z, before.z + 1);
}

TEST_F(NavTest, SamplePositionAndSharedCache) {
    BuildLevel(ctx);
    Box(ctx, "crate", {10, 0.5f, 10}, {1, 1, 1});
    GameObject& loose = Box(ctx, "loose", {-10, 0.5f, -10}, {4, 1, 4});
    loose.AddComponent<Rigidbody>().isKinematic = true;  // not static: not part of the mesh

    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({3, 2, 3}, hit, 5));
    EXPECT_NEAR(hit.position.y, 0, 0.25f);
    EXPECT_TRUE(hit.hit);
    EXPECT_FALSE(NavMesh::SamplePosition({0, 50, 0}, hit, 5));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 1, 0}, hit, 0.2f));  // inside the wall
    ASSERT_TRUE(NavMesh::SamplePosition({-10, 0.2f, -10}, hit, 1));
    EXPECT_NEAR(hit.position.y, 0, 0.25f);  // floor under the moving box
    EXPECT_TRUE(std::isinf(NavMesh::PathLength({0, 0, -8}, {0, 5, 40})));

    // A second context with the same content and a shared cache bakes nothing new.
    auto cache = std::make_shared<NavMeshCache>();
    ctx.GetSystem<NavSystem>().SetCache(cache);
    ctx.GetSystem<NavSystem>().Rebuild();
    ASSERT_TRUE(ctx.GetSystem<NavSystem>().EnsureMesh());
    Context& other = world.AddContext(2, "1");
    {
        ContextScope scope(other);
        BuildLevel(other);
        Box(other, "crate", {10, 0.5f, 10}, {1, 1, 1});
        GameObject& l = Box(other, "loose", {-10, 0.5f, -10}, {4, 1, 4});
        l.AddComponent<Rigidbody>().isKinematic = true;
        other.GetSystem<NavSystem>().SetCache(cache);
        ASSERT_TRUE(other.GetSystem<NavSystem>().EnsureMesh());
        EXPECT_EQ(cache->BakeCount(), 1);
        Box(other, "extra", {5, 0.5f, 5}, {2, 1, 2});
        other.GetSystem<NavSystem>().Rebuild();
        ASSERT_TRUE(other.GetSystem<NavSystem>().EnsureMesh());
        EXPECT_EQ(cache->BakeCount(), 2);  // other geometry, other key
    }
    EXPECT_EQ(cache->Size(), 2u);
}

TEST_F(NavTest, AgentWithoutMeshRefusesDestinations) {
    ctx.Log().SetCapture(true);
    NavMeshAgent& agent = Agent({0, 0, 0});
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.SetDestination({1, 0, 1}));
    EXPECT_TRUE(ctx.Log().Contains("navigation"));
    ctx.StepFrames(3);  // nothing to move, nothing breaks
    EXPECT_TRUE(std::isinf(agent.remainingDistance()));
}

TEST_F(NavTest, BakeSettingsOutOfRangeAreRefused) {
    BuildLevel(ctx);
    ctx.Log().SetCapture(true);
    NavSystem& nav = ctx.GetSystem<NavSystem>();
    const std::vector<std::function<void(NavSettings&)>> broken = {
        [](NavSettings& s) { s.cellSize = 0; },        [](NavSettings& s) { s.cellHeight = std::nanf(""); },
        [](NavSettings& s) { s.tileSize = 1 << 20; },  [](NavSettings& s) { s.agentRadius = -1; },
        [](NavSettings& s) { s.agentMaxSlope = 400; },
    };
    for (const auto& breakIt : broken) {
        nav.settings = {};
        breakIt(nav.settings);
        nav.Rebuild();
        EXPECT_FALSE(nav.EnsureMesh());
    }
    EXPECT_TRUE(ctx.Log().Contains("out of range"));
    nav.settings = {};
    nav.Rebuild();
    EXPECT_TRUE(nav.EnsureMesh());
}

// A long path over a large floor with pillars every 12 m: more polygons than one search hands
// back, so the agent walks it in parts, searched a slice at a time across frames.
TEST_F(NavTest, LongObstructedPathReachesItsEnd) {
    const float half = 300;
    Box(ctx, "floor", {0, -0.5f, 0}, {2 * half, 1, 2 * half});
    int pillars = 0;
    for (float x = -half + 6; x < half; x += 12)
        for (float z = -half + 6; z < half; z += 12, ++pillars) Box(ctx, "pillar", {x, 1.5f, z}, {2, 3, 2});
    NavSystem& nav = ctx.GetSystem<NavSystem>();
    nav.settings.cellSize = 0.4f;
    nav.planIterationsImmediate = 64;  // force the search over several frames
    nav.planIterationsPerFrame = 512;
    ASSERT_TRUE(nav.EnsureMesh());
    EXPECT_GT(nav.LastBake().bakeSeconds, 0);
    EXPECT_GT(nav.PolygonCount(), 2u * 256);

    const Vector3 from{-half + 2, 0, -half + 2}, to{half - 2, 0, half - 3};
    float length = NavMesh::PathLength(from, to);
    ASSERT_TRUE(std::isfinite(length));
    EXPECT_GT(length, Vector3::Distance(from, to) - 1);

    NavMeshAgent& agent = Agent(from);
    agent.speed = 40;
    agent.acceleration = 80;
    ASSERT_TRUE(agent.SetDestination(to));
    EXPECT_TRUE(agent.pathPending());
    EXPECT_GT(agent.remainingDistance(), 0);  // infinite until the first part is ready
    bool arrived = ctx.StepUntil([&] { return !agent.pathPending() && !agent.hasPath(); }, 30 * 120);
    ASSERT_TRUE(arrived) << "stopped at " << agent.transform().position().x << ", "
                         << agent.transform().position().z;
    EXPECT_LT(Vector3::Distance(agent.transform().position(), to), 0.3f);
    EXPECT_EQ(agent.destination(), to);
    EXPECT_EQ(pillars, 50 * 50);
}

TEST_F(NavTest, RepeatedNearbyDestinationsReuseThePath) {
    BuildLevel(ctx);
    NavSystem& nav = ctx.GetSystem<NavSystem>();
    NavMeshAgent& agent = Agent({0, 0, -8});
    const Vector3 target{0, 0, 8};
    ASSERT_TRUE(agent.SetDestination(target));
    uint64_t searches = nav.PathSearches();
    EXPECT_EQ(searches, 1u);
    // Handed every frame, unchanged or jittering by a few centimetres: no new search, and the
    // agent still ends on the last point handed.
    Vector3 last = target;
    for (int frame = 0; frame < 30 * 30 && agent.hasPath(); ++frame) {
        if (frame < 60)
            last = target + Vector3{0.1f * std::sin(frame * 0.5f), 0, 0.1f * std::cos(frame * 0.3f)};
        ASSERT_TRUE(agent.SetDestination(last));
        EXPECT_EQ(agent.destination(), last);
        ctx.StepFrame();
    }
    EXPECT_FALSE(agent.hasPath());
    Vector3 at = agent.transform().position();
    EXPECT_LT(Vector3::Distance({at.x, 0, at.z}, last), 0.05f);  // the floor's mesh sits a little above 0
    ASSERT_TRUE(agent.SetDestination(last));                     // standing there already
    ctx.StepFrames(3);
    EXPECT_EQ(nav.PathSearches(), searches);
    EXPECT_FALSE(agent.hasPath());

    ASSERT_TRUE(agent.SetDestination({5, 0, 12}));  // elsewhere: a new search
    EXPECT_EQ(nav.PathSearches(), searches + 1);
}

// Twelve agents in two rows walk through each other's row: they pass without overlapping.
TEST_F(NavTest, CrowdAgentsDoNotWalkThroughEachOther) {
    Box(ctx, "floor", {0, -0.5f, 0}, {40, 1, 40});
    std::vector<NavMeshAgent*> agents;
    std::vector<Vector3> targets;
    for (int i = 0; i < 6; ++i)
        for (int side : {-1, 1}) {
            float x = -5 + 2.0f * i;
            NavMeshAgent& a = Agent({x, 0, 8.0f * side});
            agents.push_back(&a);
            targets.push_back({x, 0, -8.0f * side});
        }
    for (size_t i = 0; i < agents.size(); ++i) ASSERT_TRUE(agents[i]->SetDestination(targets[i]));
    float closest = 1e9f;
    auto allArrived = [&] {
        for (size_t i = 0; i < agents.size(); ++i)
            for (size_t j = i + 1; j < agents.size(); ++j)
                closest = std::min(closest, Vector3::Distance(agents[i]->transform().position(),
                                                              agents[j]->transform().position()));
        return std::none_of(agents.begin(), agents.end(), [](NavMeshAgent* a) { return a->hasPath(); });
    };
    ASSERT_TRUE(ctx.StepUntil(allArrived, 30 * 30));
    EXPECT_GT(closest, 0.8f);  // two radii of 0.5: barely touching at worst
    for (size_t i = 0; i < agents.size(); ++i)
        EXPECT_LT(Vector3::Distance(agents[i]->transform().position(), targets[i]), 0.5f) << i;
}

// A scene that declares a mesh bakes it at its load, after all its objects exist, even with
// an agent listed before the ground; a second context sharing the cache bakes nothing.
TEST(NavSceneTest, SceneWithSurfaceBakesAtLoad) {
    testsupport::TestWorld world{Register};
    world.Content().AddScene("Field", nlohmann::json::parse(R"({"objects": [
        {"name": "Navigation", "components": [{"type": "NavMeshSurface"}]},
        {"name": "bot", "position": [3, 1, 3], "components": [{"type": "NavMeshAgent"}]},
        {"name": "ground", "position": [0, -0.5, 0], "layer": 15,
         "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]}]})"));
    auto cache = std::make_shared<NavMeshCache>();
    for (int client = 0; client < 2; ++client) {
        Context& ctx = world.AddContext(client + 1, std::to_string(client));
        ContextScope scope(ctx);
        ctx.Log().SetCapture(true);
        NavSystem& nav = ctx.GetSystem<NavSystem>();
        nav.SetCache(cache);
        ASSERT_TRUE(ctx.LoadSceneNow("Field"));
        EXPECT_TRUE(nav.LastBake().hasMesh);
        EXPECT_EQ(nav.LastBake().fromCache, client == 1);
        EXPECT_GT(nav.LastBake().meshBakeSeconds, 0);
        auto* bot = ctx.Find("bot")->GetComponent<NavMeshAgent>();
        ASSERT_TRUE(bot->isOnNavMesh());
        EXPECT_NEAR(bot->transform().position().y, 0, 0.25f);
        ASSERT_TRUE(bot->SetDestination({-10, 0, -10}));
        EXPECT_TRUE(ctx.StepUntil([&] { return !bot->hasPath(); }, 30 * 10));
        EXPECT_FALSE(ctx.Log().Contains("no navigation mesh"));
        EXPECT_FALSE(ctx.Log().Contains("inside a frame"));
    }
    EXPECT_EQ(cache->BakeCount(), 1);
}

// A mesh stored beside the content is read instead of baked while it is current; a stale or
// damaged file is refused with a log line and the mesh is baked as if there were none.
TEST(NavSceneTest, StoredMeshFileIsReadWhenCurrent) {
    testsupport::TestWorld world{Register};
    world.Content().AddScene("Yard", nlohmann::json::parse(R"({"objects": [
        {"name": "Navigation", "components": [{"type": "NavMeshSurface"}]},
        {"name": "ground", "position": [0, -0.5, 0], "layer": 15,
         "components": [{"type": "BoxCollider", "size": [30, 1, 30]}]},
        {"name": "wall", "position": [0, 1, 0], "layer": 15,
         "components": [{"type": "BoxCollider", "size": [20, 2, 1]}]}]})"));
    auto folder = std::filesystem::temp_directory_path() / ("navmesh-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "Yard.navmesh").string();
    int client = 0;
    auto load = [&](const std::function<void(Context&)>& edit = {}) {
        ++client;
        Context& ctx = world.AddContext(client, std::to_string(client));
        ContextScope scope(ctx);
        ctx.Log().SetCapture(true);
        NavSystem& nav = ctx.GetSystem<NavSystem>();
        nav.meshFolder = folder.string();
        EXPECT_TRUE(ctx.LoadSceneNow("Yard"));
        if (edit) {
            edit(ctx);
            nav.Rebuild();
            EXPECT_TRUE(nav.EnsureMesh());
        }
        NavBakeStats stats = nav.LastBake();
        float around = nav.PathLength({0, 0, -5}, {0, 0, 5});
        EXPECT_GT(around, 20.0f);  // around the wall, whichever way the mesh came
        return std::make_pair(stats, ctx.Log().Contains("baking instead"));
    };

    {
        Context& ctx = world.AddContext(100, "baker");
        ContextScope scope(ctx);
        ASSERT_TRUE(ctx.LoadSceneNow("Yard"));
        ASSERT_TRUE(ctx.GetSystem<NavSystem>().SaveMesh(file));
    }
    auto [current, refusedCurrent] = load();
    EXPECT_TRUE(current.fromFile);
    EXPECT_EQ(current.bakeSeconds, 0);
    EXPECT_FALSE(refusedCurrent);

    auto [stale, refusedStale] = load([](Context& ctx) {
        ctx.Find("wall")->transform().SetPosition({1, 1, 0});
    });
    EXPECT_FALSE(stale.fromFile);
    EXPECT_GT(stale.bakeSeconds, 0);
    EXPECT_TRUE(refusedStale);

    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(200);
        f.put('\x5a');
    }
    auto [damaged, refusedDamaged] = load();
    EXPECT_FALSE(damaged.fromFile);
    EXPECT_GT(damaged.bakeSeconds, 0);
    EXPECT_TRUE(refusedDamaged);
    std::filesystem::remove_all(folder);
}

// A host's mesh cache on disk: the first run bakes and stores the mesh, the next reads it and
// plans exactly the same paths. Files are named by the whole key, so two versions of the
// geometry (two content versions on one machine) each keep their own file and neither is
// baked again; a damaged file is baked again and replaced.
TEST(NavSceneTest, BakedMeshIsStoredForTheNextRun) {
    testsupport::TestWorld world{Register};
    world.Content().AddScene("Yard", nlohmann::json::parse(R"({"objects": [
        {"name": "Navigation", "components": [{"type": "NavMeshSurface"}]},
        {"name": "ground", "position": [0, -0.5, 0], "layer": 15,
         "components": [{"type": "BoxCollider", "size": [30, 1, 30]}]},
        {"name": "wall", "position": [0, 1, 0], "layer": 15,
         "components": [{"type": "BoxCollider", "size": [20, 2, 1]}]}]})"));
    auto folder = std::filesystem::temp_directory_path() / ("navstore-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    int client = 0;
    struct Run {
        NavBakeStats stats;
        float length;
        bool warned;
    };
    auto run = [&](float wallX) {
        ++client;
        Context& ctx = world.AddContext(client, std::to_string(client));
        ContextScope scope(ctx);
        ctx.Log().SetCapture(true);
        NavSystem& nav = ctx.GetSystem<NavSystem>();
        nav.meshFolder = (folder / "cache").string();  // made on first store
        nav.storeBakedMeshes = true;
        EXPECT_TRUE(ctx.LoadSceneNow("Yard"));
        if (wallX != 0) {
            ctx.Find("wall")->transform().SetPosition({wallX, 1, 0});
            nav.Rebuild();
            EXPECT_TRUE(nav.EnsureMesh());
        }
        return Run{nav.LastBake(), nav.PathLength({0, 0, -5}, {3, 0, 5}),
                   ctx.Log().Contains("baking instead")};
    };
    auto files = [&] {
        std::vector<std::filesystem::path> out;
        for (auto& entry : std::filesystem::directory_iterator(folder / "cache")) out.push_back(entry.path());
        std::sort(out.begin(), out.end());
        return out;
    };
    Run first = run(0);
    EXPECT_FALSE(first.stats.fromFile);
    EXPECT_GT(first.stats.bakeSeconds, 0);
    ASSERT_EQ(files().size(), 1u);
    const std::filesystem::path firstFile = files()[0];
    EXPECT_EQ(firstFile.extension(), ".navmesh");
    EXPECT_EQ(firstFile.filename().string().rfind("Yard-", 0), 0u) << firstFile;
    Run second = run(0);
    EXPECT_TRUE(second.stats.fromFile);
    EXPECT_EQ(second.stats.polygons, first.stats.polygons);
    EXPECT_EQ(second.length, first.length);

    // Other geometry: its own file beside the first; then each key reads its own file.
    Run moved = run(4);
    EXPECT_FALSE(moved.stats.fromFile);
    EXPECT_NE(moved.length, first.length);
    EXPECT_EQ(files().size(), 2u);
    for (int turn = 0; turn < 2; ++turn) {
        Run a = run(0), b = run(4);
        EXPECT_TRUE(a.stats.fromFile);
        EXPECT_TRUE(b.stats.fromFile);
        EXPECT_EQ(a.length, first.length);
        EXPECT_EQ(b.length, moved.length);
        EXPECT_FALSE(a.warned || b.warned);
    }
    EXPECT_EQ(files().size(), 2u);

    // A damaged file is refused with a log line, baked again and replaced.
    {
        std::fstream f(firstFile, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(200);
        f.put('\x5a');
    }
    Run damaged = run(0);
    EXPECT_FALSE(damaged.stats.fromFile);
    EXPECT_TRUE(damaged.warned);
    EXPECT_EQ(damaged.length, first.length);
    EXPECT_TRUE(run(0).stats.fromFile);
    EXPECT_EQ(files().size(), 2u);

    // A scene-named file from an older cache is still read while current, and left in place.
    std::filesystem::rename(firstFile, folder / "cache" / "Yard.navmesh");
    Run old = run(0);
    EXPECT_TRUE(old.stats.fromFile);
    EXPECT_EQ(old.length, first.length);
    EXPECT_TRUE(std::filesystem::exists(folder / "cache" / "Yard.navmesh"));
    std::filesystem::remove_all(folder);
}

}  // namespace
