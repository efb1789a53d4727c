// The poison circle's trigger on a small world built in code: candidate centres for the next
// safe area, the radius under the controllers' scales, the safe and poisoned hand-over to a
// character crossing the edge, and the circle's trace.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/CharacterController.h"
#include "game/GameTypes.h"
#include "game/character/CharacterControl.h"
#include "game/flow/circle/DuQuanTrigger.h"
#include "game/flow/circle/SafeArea.h"
#include "tests/support/SceneHelpers.h"
#include "tests/support/TestWorld.h"

namespace {

using game::DuQuanTrigger;

// The circle at the origin (capsule of local radius 250, height 1000, its centre and edge
// points under it), the safe area beside it, and four candidate centres:
//   P0 (0, 0, 0):   ground below, nothing on layer 18 -> valid
//   P1 (100, 0, 0): ground below and a layer-18 block below -> rejected
//   P2 (200, 0, 0): no ground at all -> rejected
//   P3 (300, 0, 0): ground below -> valid
constexpr const char* kScene = R"({"objects": [
  {"name": "Ground", "layer": 15, "position": [0, -5, 0],
   "components": [{"type": "BoxCollider", "size": [2000, 1, 60]}]},
  {"name": "Hole", "layer": 18, "position": [100, -2, 0],
   "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
  {"name": "Candidates", "children": [
    {"name": "P0", "position": [0, 0, 0]},
    {"name": "P1", "position": [100, 0, 0]},
    {"name": "P2", "position": [200, 0, 600]},
    {"name": "P3", "position": [300, 0, 0]}]},
  {"name": "DuQuan", "position": [0, 0, 0], "scale": [1, 1, 1],
   "components": [{"type": "CapsuleCollider", "isTrigger": true, "radius": 250, "height": 1000},
                  {"type": "DuQuanTrigger", "centerPoint": "DuQuan/Center", "edgePoint": "DuQuan/Edge",
                   "pos": ["Candidates/P0", "Candidates/P1", "Candidates/P2", "Candidates/P3"]}],
   "children": [{"name": "Center"}, {"name": "Edge", "position": [250, 0, 0]}]},
  {"name": "SafeArea", "position": [40, 0, 0], "scale": [2.5, 2.5, 2.5],
   "components": [{"type": "SafeArea", "centerPoint": "SafeArea/Center", "edgePoint": "SafeArea/Edge"}],
   "children": [{"name": "Marker", "active": false}, {"name": "Center"}, {"name": "Edge", "position": [20, 0, 0]}]}
]})";

class DuQuanTriggerTest : public ::testing::Test {
  protected:
    DuQuanTriggerTest() : world(game::RegisterGameTypes) {
        world.Content().AddScene("CircleTest", nlohmann::json::parse(kScene), false);
        ctx = &world.AddContext(5);
        ctx->Log().SetCapture(true);
        ctx->Trace().SetSink(
            [this](const std::string& line) { trace.push_back(nlohmann::json::parse(line)); });
        EXPECT_TRUE(ctx->LoadSceneNow("CircleTest"));
        ctx->StepFrame();
    }
    DuQuanTrigger& Circle() { return *DuQuanTrigger::Instance().Get(); }
    std::vector<nlohmann::json> Events(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (auto& e : trace)
            if (e.value("kind", "") == kind) out.push_back(e);
        return out;
    }

    // Declared first: the trace sink may still write while the world tears down.
    std::vector<nlohmann::json> trace;
    testsupport::TestWorld world;
    engine::Context* ctx = nullptr;
};

TEST_F(DuQuanTriggerTest, RandomPosKeepsOnlyGroundedCandidatesAndClampsItsRange) {
    ASSERT_NE(DuQuanTrigger::Instance().Get(), nullptr);
    // Moving the circle shows that "no candidate" answers with the trigger's own position.
    Circle().transform().SetPosition({7, 0, 9});
    struct Case {
        int index, end;
        engine::Vector3 expected;
    };
    const Case cases[] = {
        {8, 8, {7, 0, 9}},     // empty range
        {3, 2, {7, 0, 9}},     // reversed range
        {1, 3, {7, 0, 9}},     // every candidate rejected (layer 18 below, no ground)
        {1, 4, {300, 0, 0}},   // one valid
        {3, 23, {300, 0, 0}},  // end past the array: fewer candidates, no read past the end
        {-4, 1, {0, 0, 0}},    // negative start clamped to the first entry
        {40, 60, {7, 0, 9}},   // wholly past the end
    };
    for (const Case& c : cases) {
        engine::Vector3 got = Circle().RandomPos(c.index, c.end);
        EXPECT_EQ(got, c.expected) << "RandomPos(" << c.index << ", " << c.end << ")";
    }
}

TEST_F(DuQuanTriggerTest, RandomPosDrawsUniformlyAmongValidCandidates) {
    ctx->Random().ScriptInts({1});
    EXPECT_EQ(Circle().RandomPos(0, 4), (engine::Vector3{300, 0, 0}));
    ctx->Random().ScriptInts({0});
    EXPECT_EQ(Circle().RandomPos(0, 4), (engine::Vector3{0, 0, 0}));
}

TEST_F(DuQuanTriggerTest, RadiiFollowTheScaleTheControllersGive) {
    EXPECT_FLOAT_EQ(Circle().duQuanRadius(), 250.0f);
    struct Case {
        float scale, radius;
    };
    for (Case c : {Case{6, 1500}, Case{2.5f, 625}, Case{1.5f, 375}, Case{0.5f, 125}, Case{0.2f, 50}}) {
        Circle().transform().SetLocalScale({c.scale, c.scale, c.scale});
        EXPECT_NEAR(Circle().duQuanRadius(), c.radius, 1e-3f) << "scale " << c.scale;
    }
    Circle().transform().SetLocalScale({1, 1, 1});
    float before = Circle().duQuanRadius();
    Circle().transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    EXPECT_FLOAT_EQ(Circle().duQuanRadius(), before / 2);

    game::SafeArea* safe = game::SafeArea::Instance().Get();
    ASSERT_NE(safe, nullptr);
    EXPECT_FLOAT_EQ(safe->SafeAreaRadius(), 50.0f);
    EXPECT_FLOAT_EQ(safe->SafeAreaRadiusSqr(), 2500.0f);
}

TEST_F(DuQuanTriggerTest, CircleIsTracedWhenShownHiddenAndAtMostOnceASecondWhileMoving) {
    trace.clear();
    engine::GameObject& circle = Circle().gameObject();
    circle.SetActive(false);
    circle.SetActive(true);
    auto shown = Events("circle");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FALSE(shown[0]["shown"].get<bool>());
    EXPECT_TRUE(shown[1]["shown"].get<bool>());
    EXPECT_FLOAT_EQ(shown[1]["radius"].get<float>(), 250.0f);
    EXPECT_FLOAT_EQ(shown[1]["safeRadius"].get<float>(), 50.0f);
    EXPECT_EQ(shown[1]["safePos"], nlohmann::json::array({40.0, 0.0, 0.0}));

    // Shrinking every frame for 3 s gives about one line a second, not one per frame.
    trace.clear();
    for (int f = 0; f < 90; ++f) {
        float s = 1.0f - 0.005f * static_cast<float>(f + 1);
        circle.transform().SetLocalScale({s, s, s});
        ctx->StepFrame();
    }
    size_t moving = Events("circle").size();
    EXPECT_GE(moving, 2u);
    EXPECT_LE(moving, 4u);

    // Standing still traces nothing.
    trace.clear();
    ctx->StepFrames(60);
    EXPECT_TRUE(Events("circle").empty());
}

// A character walking out of the circle and back: poisoned on its way out, safe on its way in,
// each told once; a character created outside is told nothing until it crosses the edge.
TEST_F(DuQuanTriggerTest, CharacterCrossingTheEdgeIsToldSafeOrPoisoned) {
    engine::GameObject& body = ctx->CreateGameObject("Player0");
    body.SetTag("Player");
    body.transform().SetPosition({400, 0, 0});
    body.AddComponent<engine::CharacterController>();
    body.AddComponent<game::CharacterControl>();
    ctx->StepFrames(3);
    EXPECT_TRUE(Events("poison").empty()) << "created outside: stays as it is";

    Circle().damage = 3;
    body.transform().SetPosition({10, 0, 0});
    ctx->StepFrames(2);
    body.transform().SetPosition({400, 0, 0});
    ctx->StepFrames(2);
    Circle().damage = 1;
    body.transform().SetPosition({0, 0, 10});
    ctx->StepFrames(2);

    auto told = Events("poison");
    ASSERT_EQ(told.size(), 3u);
    EXPECT_TRUE(told[0]["inside"].get<bool>());
    EXPECT_FALSE(told[1]["inside"].get<bool>());
    EXPECT_FLOAT_EQ(told[1]["damage"].get<float>(), 3.0f) << "the damage handed over at leaving";
    EXPECT_TRUE(told[2]["inside"].get<bool>());
    EXPECT_EQ(told[0]["name"], "LocalPlayer0");  // the character names itself at set-up (local copy, view 0)
    EXPECT_EQ(told[0]["view"], 0);
}

// The shipped character on flat ground inside a circle of 50 m: walked out, it takes the
// circle's damage about a second later and then once a second, from its health only, with the
// HUD's warning shown; walked back in, the damage stops and the warning goes.
class DuQuanPoisonTest : public ::testing::Test {
  protected:
    DuQuanPoisonTest() : world(game::RegisterGameTypes, testsupport::LoadContentOrEmpty(BR_CONTENT_DIR)) {
        world.Content().AddScene("PoisonTest", nlohmann::json::parse(R"({"objects": [
          {"template": "UI/GameOnThePadPanel"},
          {"name": "Ground", "layer": 15, "position": [0, -0.5, 0],
           "components": [{"type": "BoxCollider", "size": [600, 1, 600]}]},
          {"name": "DuQuan", "scale": [0.2, 0.2, 0.2],
           "components": [{"type": "CapsuleCollider", "isTrigger": true, "radius": 250, "height": 1000},
                          {"type": "DuQuanTrigger", "centerPoint": "DuQuan/Center", "edgePoint": "DuQuan/Edge"}],
           "children": [{"name": "Center"}, {"name": "Edge", "position": [250, 0, 0]}]}]})"),
                                 false);
        ctx = &world.AddContext(11);
        ctx->Log().SetCapture(true);
        EXPECT_TRUE(ctx->LoadSceneNow("PoisonTest"));
        ctx->StepFrame();
    }

    testsupport::TestWorld world;
    engine::Context* ctx = nullptr;
};

TEST_F(DuQuanPoisonTest, LeavingPoisonsOnceASecondAndReenteringStopsIt) {
    engine::GameObject* body =
        ctx->Instantiate("PlayerPrefab/Player0", engine::Vector3{0, 0.1f, 0}, engine::Quaternion::identity());
    ASSERT_NE(body, nullptr);
    auto* c = body->GetComponent<game::CharacterControl>();
    ctx->StepFrames(10);
    c->armour = 40;
    c->heart = 30;
    engine::GameObject* warning = testsupport::ObjectAt(*ctx, "GameOnThePadPanel/InPosion");
    ASSERT_NE(warning, nullptr);
    const float start = c->health;
    game::DuQuanTrigger::Instance()->damage = 2;

    // Out of the circle (teleported 100 m away; the trigger sees it leave at the next step).
    body->transform().SetPosition({100, 0.1f, 0});
    ctx->StepFrames(3);
    EXPECT_LE(c->posionTimer, 1.0f) << "poisoned";
    ctx->StepFrames(24);
    EXPECT_FLOAT_EQ(c->health, start) << "nothing before the first second";
    ctx->StepFrames(6);
    EXPECT_FLOAT_EQ(c->health, start - 2);
    ctx->StepFrames(60);
    EXPECT_FLOAT_EQ(c->health, start - 6) << "then once a second";
    EXPECT_FLOAT_EQ(c->armour, 40) << "poison passes by the vest";
    EXPECT_FLOAT_EQ(c->heart, 30) << "and the helmet";
    EXPECT_TRUE(warning->activeSelf());

    // Back in: no more damage, the warning goes.
    body->transform().SetPosition({0, 0.1f, 0});
    ctx->StepFrames(3);
    const float back = c->health;
    ctx->StepFrames(90);
    EXPECT_FLOAT_EQ(c->health, back);
    EXPECT_GT(c->posionTimer, 1.0f);
    EXPECT_FALSE(warning->activeSelf());
}

}  // namespace
