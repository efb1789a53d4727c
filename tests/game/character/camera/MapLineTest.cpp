// The minimap guide line: the strip's scale, heading and centre for lines in each quadrant, the
// hide call the character makes every frame inside the safe area, and the texture scroll.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/render/Renderer.h"
#include "game/GameTypes.h"
#include "game/character/camera/MapLine.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vector3;
using game::MapLine;

class MapLineTest : public ::testing::Test {
  protected:
    MapLineTest() : world(game::RegisterGameTypes) {
        ctx = &world.AddContext();
        engine::GameObject& strip = ctx->CreateGameObject("MapLine");
        strip.AddComponent<engine::MeshRenderer>().SetMaterial(engine::Material{"Line"});
        line = &strip.AddComponent<MapLine>();
    }
    engine::Material& Mat() { return *line->GetComponent<engine::Renderer>()->material(); }
    static bool Finite(Vector3 v) { return v.IsFinite(); }

    testsupport::TestWorld world;
    engine::Context* ctx = nullptr;
    MapLine* line = nullptr;
};

TEST_F(MapLineTest, StripSpansTheLineWithItsHeadingAndCentre) {
    line->SetLine({0, 0, 0}, {30, 0, 0}, 200, 1);
    engine::Transform& t = line->transform();
    EXPECT_NEAR(t.localScale().x, 10.0f, 1e-4f);
    EXPECT_NEAR(t.localScale().y, 0.05f, 1e-6f);
    EXPECT_NEAR(t.localScale().z, 3.0f, 1e-4f);
    EXPECT_NEAR(line->rotation.y, 90.0f, 1e-3f) << "heading before the half turn";
    EXPECT_TRUE(Vector3::Approximately(t.position(), {15, 0, 0}, 1e-3f)) << "centred 15 from the start";
    // The half turn leaves the strip facing back toward the start.
    EXPECT_TRUE(Vector3::Approximately(t.forward(), {-1, 0, 0}, 1e-4f));
    EXPECT_FLOAT_EQ(Mat().mainTextureScale.y, 3.0f / 10.0f);
    EXPECT_TRUE(line->isMove);
}

TEST_F(MapLineTest, HeadingIsClockwiseFromPlusZInEveryQuadrant) {
    struct Case {
        Vector3 to;
        float heading;
    };
    const Case cases[] = {
        {{0, 0, 10}, 0},    {{10, 0, 0}, 90},    {{0, 0, -10}, 180},   {{10, 0, -10}, 135},
        {{-10, 0, 0}, -90}, {{-10, 0, 10}, -45}, {{-10, 0, -10}, 225}, {{10, 5, 10}, 45},
    };
    for (const Case& c : cases) {
        line->SetLine({0, 0, 0}, c.to, 200, 1);
        EXPECT_NEAR(line->rotation.y, c.heading, 1e-3f) << c.to.x << "," << c.to.z;
        // Every heading points the strip (before its half turn) along the line.
        Vector3 centre = line->transform().position();
        Vector3 flat{c.to.x, 0, c.to.z};
        EXPECT_TRUE(Vector3::Approximately(centre, flat * 0.5f, 1e-3f)) << c.to.x << "," << c.to.z;
    }
}

TEST_F(MapLineTest, HideCallAndCoincidentPointsStoreNoNaN) {
    line->SetLine({0, 0, 0}, {30, 0, 0}, 200, 1);
    float scaleBefore = Mat().mainTextureScale.y;
    // The hide call inside the safe area: zero width and length.
    line->SetLine(Vector3::zero(), Vector3::one(), 0, 0);
    engine::Transform& t = line->transform();
    EXPECT_EQ(t.localScale().x, 0.0f);
    EXPECT_EQ(t.localScale().z, 0.0f);
    EXPECT_TRUE(std::isfinite(Mat().mainTextureScale.y));
    EXPECT_EQ(Mat().mainTextureScale.y, scaleBefore);
    EXPECT_TRUE(Finite(t.position()));

    // Start and end at one spot (horizontally): no heading from 0 / 0, the previous kept.
    line->SetLine({5, 0, 5}, {30, 0, 0}, 200, 1);
    float heading = line->rotation.y;
    line->SetLine({5, 0, 5}, {5, 9, 5}, 200, 1);
    EXPECT_EQ(line->rotation.y, heading);
    EXPECT_TRUE(Finite(line->rotation));
    EXPECT_TRUE(Finite(t.position()));
    EXPECT_TRUE(std::isfinite(Mat().mainTextureScale.y));
    EXPECT_TRUE(std::isfinite(t.rotation().x) && std::isfinite(t.rotation().w));
}

TEST_F(MapLineTest, TextureScrollsOnlyOnceLaidAndRestartsAtTheResetOffset) {
    ctx->StepFrames(3);
    EXPECT_EQ(Mat().mainTextureOffset, (engine::Vector2{0, 0})) << "hidden until the first SetLine";
    line->SetLine({0, 0, 0}, {30, 0, 0}, 200, 1);
    ctx->StepFrames(3);
    EXPECT_NEAR(Mat().mainTextureOffset.y, -0.03f, 1e-6f);
    Mat().mainTextureOffset = line->resetOffset;
    ctx->StepFrame();
    EXPECT_EQ(Mat().mainTextureOffset, (engine::Vector2{0, 0}));
}

}  // namespace
