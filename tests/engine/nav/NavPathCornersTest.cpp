// Path corners for input-driven walkers: around an obstacle, cut to the caller's room, and
// nothing (rather than a bad point) for starts off the mesh or bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

void Register(TypeRegistry& reg) {
    RegisterPhysics(reg);
    RegisterNav(reg);
}

class NavPathCornersTest : public ::testing::Test {
  protected:
    testsupport::TestWorld world{Register};
    Context& ctx = world.AddContext();
    NavSystem& nav = ctx.GetSystem<NavSystem>();

    void SetUp() override {
        // A 40 x 40 floor (top at y = 0) with a wall across the middle, open at both ends.
        Box("floor", {0, -0.5f, 0}, {40, 1, 40});
        Box("wall", {0, 1, 0}, {24, 2, 1});
    }
    void Box(const std::string& name, Vector3 pos, Vector3 size) {
        GameObject& go = ctx.CreateGameObject(name);
        go.SetLayer(15);
        go.transform().SetPosition(pos);
        go.AddComponent<BoxCollider>().size = size;
    }
};

// Whether the flat segment a-b crosses the wall (z = 0 within |x| < 12.5, half a metre thick).
bool CrossesWall(Vector3 a, Vector3 b) {
    if ((a.z > 0.5f) == (b.z > 0.5f) && (a.z < -0.5f) == (b.z < -0.5f)) return false;
    float t = std::fabs(b.z - a.z) < 1e-4f ? 0.0f : (0.0f - a.z) / (b.z - a.z);
    float x = a.x + (b.x - a.x) * t;
    return std::fabs(x) < 12.5f;
}

TEST_F(NavPathCornersTest, CornersLeadAroundTheWallToTheGoal) {
    const Vector3 from{0, 0, -8}, to{0.3f, 0, 8.7f};
    Vector3 corners[16];
    int n = nav.PathCorners(from, to, corners, 16);
    ASSERT_GE(n, 2);  // at least the wall's end and the goal
    EXPECT_LT(Vector3::Distance(corners[n - 1], to), 0.3f);
    Vector3 prev = from;
    for (int i = 0; i < n; ++i) {
        EXPECT_FALSE(CrossesWall(prev, corners[i])) << "leg " << i;
        prev = corners[i];
    }
    // Walking the corners is as long as the mesh says the path is.
    float walked = 0;
    prev = from;
    for (int i = 0; i < n; ++i) walked += Vector3::Distance(prev, corners[i]), prev = corners[i];
    EXPECT_NEAR(walked, nav.PathLength(from, to), 0.5f);

    // Less room: the first corners of the same path.
    Vector3 first[1];
    ASSERT_EQ(nav.PathCorners(from, to, first, 1), 1);
    EXPECT_LT(Vector3::Distance(first[0], corners[0]), 1e-3f);
}

TEST_F(NavPathCornersTest, GoalOffTheMeshEndsAtItsNearestPoint) {
    Vector3 corners[16];
    int n = nav.PathCorners({0, 0, -8}, {35, 0, -8}, corners, 16);  // beyond the floor's edge
    ASSERT_GE(n, 1);
    EXPECT_LT(corners[n - 1].x, 20.0f);
    EXPECT_GT(corners[n - 1].x, 18.0f);
    EXPECT_NEAR(corners[n - 1].z, -8.0f, 0.5f);
}

TEST_F(NavPathCornersTest, NothingForAStartOffTheMeshOrBadInput) {
    Vector3 corners[4];
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Vector3 from, to;
        int max;
    };
    const Case cases[] = {
        {"start far above the floor", {0, 50, -8}, {0, 0, 8}, 4},
        {"start beside the floor", {60, 0, 0}, {0, 0, 8}, 4},
        {"start not a number", {nan, 0, -8}, {0, 0, 8}, 4},
        {"goal not a number", {0, 0, -8}, {0, nan, 8}, 4},
        {"no room", {0, 0, -8}, {0, 0, 8}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(nav.PathCorners(c.from, c.to, corners, c.max), 0) << c.what;
    EXPECT_EQ(nav.PathCorners({0, 0, -8}, {0, 0, 8}, nullptr, 4), 0);
}

}  // namespace
