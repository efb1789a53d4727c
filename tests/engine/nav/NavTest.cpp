// Navigation scenarios: a floor with an obstacle, agents walking it, and the shared cache.
#include <gtest/gtest.h>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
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

}  // namespace
