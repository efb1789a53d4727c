// The online paratrooper body outside a room (the only copy moves it): the glide's speed and
// time, the landing distance, the lobby scene, and the landing-point receiver's checks.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "game/GameTypes.h"
#include "game/opponents/paratroopers/DownCreat.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vector3;
using game::DownCreat;

// Both scenes are empty, so the paratrooper that a test creates is the only object in them. The
// scene name is then the only thing that differs between the gliding tests and the lobby test.
std::shared_ptr<engine::ContentLibrary> Content() {
    auto lib = std::make_shared<engine::ContentLibrary>();
    lib->AddScene("MainScene", nlohmann::json::parse(R"({"objects": []})"));
    lib->AddScene("BeginScene", nlohmann::json::parse(R"({"objects": []})"));
    return lib;
}

class DownCreatTest : public ::testing::Test {
  protected:
    // Position and target are set before any frame runs, and the glide time is scripted so that
    // the body's random draw returns exactly that value. The returned reference dies with the
    // object on landing, so tests check ref first.
    DownCreat& Body(const char* scene, Vector3 from, Vector3 to, float glideSeconds) {
        EXPECT_TRUE(ctx.LoadSceneNow(scene));
        engine::GameObject& go = ctx.CreateGameObject("Para0");
        go.transform().SetPosition(from);
        auto& body = go.AddComponent<DownCreat>();
        body.GetMoveToAndIndex(to, 0);
        ctx.Random().ScriptFloats({glideSeconds});
        ref = &go;
        return body;
    }
    testsupport::TestWorld world{game::RegisterGameTypes, Content()};
    engine::Context& ctx = world.AddContext();
    engine::Ref<engine::GameObject> ref;
};

TEST_F(DownCreatTest, GlidesAtConstantSpeedAndLandsAfterItsGlideTime) {
    DownCreat& body = Body("MainScene", {600, 0, 0}, {0, 0, 0}, 15.0f);
    ctx.StepFrames(30);
    EXPECT_FLOAT_EQ(body.t, 15.0f);
    EXPECT_FLOAT_EQ(body.disToMove, 600.0f);
    // 600 m in 15 s is 40 m/s, so after 30 frames (one second) x is 600 - 40 = 560.
    EXPECT_NEAR(ref->transform().position().x, 560.0f, 0.01f);  // 40 m/s
    EXPECT_NEAR(ref->transform().localScale().x, 0.8f, 1e-6f);
    // 30 + 418 = 448 frames is just short of the 450 that make 15 s; the next 4 pass it.
    ctx.StepFrames(14 * 30 - 2);
    ASSERT_TRUE(ref);
    EXPECT_FALSE(body.isDestory);
    ctx.StepFrames(4);
    EXPECT_FALSE(ref);  // landed within a frame of 15 s; offline the body just goes
}

TEST_F(DownCreatTest, HalfAMetreAwayLandsAtTheFirstFrame) {
    // The glide would take 12 s, so only the closeness to the target can end it on the first
    // frame.
    Body("MainScene", {0.5f, 0, 0}, {0, 0, 0}, 12.0f);
    ctx.StepFrame();
    EXPECT_FALSE(ref);
}

TEST_F(DownCreatTest, StaysStillInTheLobbyScene) {
    DownCreat& body = Body("BeginScene", {600, 0, 0}, {0, 0, 0}, 15.0f);
    ctx.StepFrames(60);
    // The component switches itself off but the object stays alive, so ref can still be read.
    EXPECT_FALSE(body.enabled());
    EXPECT_EQ(ref->transform().position(), (Vector3{600, 0, 0}));
}

TEST_F(DownCreatTest, LandingPointReceiverRefusesWhatCannotBeAPoint) {
    DownCreat& body = Body("MainScene", {600, 0, 0}, {10, 0, 0}, 15.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each call breaks one rule only: a NaN coordinate, a coordinate of two million, a negative
    // index. A call wrongly let through would change moveTo or index from the 10 and 0 set by
    // Body().
    body.GetMoveToAndIndex({nan, 0, 0}, 1);
    body.GetMoveToAndIndex({0, 2.0e6f, 0}, 1);
    body.GetMoveToAndIndex({0, 0, 0}, -1);
    EXPECT_EQ(body.moveTo, (Vector3{10, 0, 0}));
    EXPECT_EQ(body.index, 0);
}

}  // namespace
