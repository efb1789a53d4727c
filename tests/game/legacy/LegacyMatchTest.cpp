// The legacy offline player in the legacy variant of the offline match scene: the jump makes it,
// it sinks under one parachute and the landing sets the camera, the fog follower and the match
// controller, the poison circle's trigger reports it inside, and its end panel scores by the
// controller's alive count.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/render/Camera.h"
#include "game/GameTypes.h"
#include "game/character/PlayerCamera.h"
#include "game/flow/circle/WuXiaoControl.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/legacy/PlayerMoveControlOffline.h"
#include "tests/support/SceneHelpers.h"
#include "tests/support/TestWorld.h"

namespace {

using game::PlayerMoveControlOffline;

TEST(LegacyOfflineMatch, JumpLandingAndEndPanelInTheLegacyScene) {
    std::string error;
    std::shared_ptr<engine::ContentLibrary> content = engine::ContentLibrary::LoadRoots(
        {std::string(BR_CONTENT_DIR) + "/legacy", std::string(BR_CONTENT_DIR)}, &error);
    ASSERT_TRUE(content) << error;
    testsupport::TestWorld world(game::RegisterGameTypes, content);
    engine::Context& ctx = world.AddContext(5);
    ctx.Log().SetCapture(true);
    std::vector<nlohmann::json> trace;
    ctx.Trace().SetSink([&](const std::string& line) { trace.push_back(nlohmann::json::parse(line)); });
    auto count = [&](const std::string& kind) {
        size_t n = 0;
        for (auto& e : trace) n += e.value("kind", std::string()) == kind;
        return n;
    };
    ASSERT_TRUE(ctx.LoadSceneNow("MainScene_Offline"));
    ctx.StepFrames(3);
    game::SingledModeContraled* controller = game::SingledModeContraled::Instance().Get();
    ASSERT_NE(controller, nullptr);
    ASSERT_FALSE(controller->downMovePos.empty());
    // The practice jump: 10 above the first landing point.
    engine::Transform& jumpPoint = ctx.CreateGameObject("JumpPoint").transform();
    jumpPoint.SetPosition(controller->downMovePos.front()->transform().position() +
                          engine::Vector3{0, 10, 0});
    controller->playerPos = &jumpPoint;
    controller->GiwedUpeds();
    PlayerMoveControlOffline* player = PlayerMoveControlOffline::Instance().Get();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(
        testsupport::StepUntil([&] { return count("legacy_land") > 0; }, 30 * 20, [&] { ctx.StepFrame(); }));
    ctx.StepFrame();
    EXPECT_EQ(count("legacy_spawn"), 1u);
    EXPECT_EQ(count("legacy_land"), 1u);
    EXPECT_TRUE(player->hasParachute);
    EXPECT_FALSE(player->parachuteTemp) << "the parachute is removed at the landing";
    EXPECT_TRUE(controller->isBegin);
    EXPECT_FALSE(controller->isFly);
    game::PlayerCamera* camera = game::PlayerCamera::Instance().Get();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->gameObject().activeInHierarchy())
        << "the legacy player looks through the scene camera";
    EXPECT_EQ(camera->distance, 6);
    ASSERT_NE(player->playerCamera.Get(), nullptr);
    EXPECT_EQ(player->playerCamera->farClipPlane, 250);
    game::WuXiaoControl* fog = game::WuXiaoControl::Instance().Get();
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(fog->highOffset, 140);
    EXPECT_EQ(fog->transform().localScale(), (engine::Vector3{0.3f, 0.3f, 0.3f}));
    // Created high above the island, it starts inside the safe zone.
    EXPECT_FALSE(player->inPoison);
    EXPECT_EQ(count("legacy_damage"), 0u);

    // The end panel scores by the alive count: 30 alive and 4 kills give place 30, score and
    // reward 90, and the count falls by one after the panel.
    controller->AliveCount(30);
    player->KillCount(4);
    player->TakeDamage(250, "Other");
    ASSERT_TRUE(player->isDeath);
    ctx.StepFrames(2 * 30 + 2);
    nlohmann::json end;
    for (auto& e : trace)
        if (e.value("kind", std::string()) == "match_end") end = e;
    ASSERT_TRUE(end.is_object());
    EXPECT_EQ(end["rank"], 30);
    EXPECT_EQ(end["score"], 90);
    EXPECT_EQ(end["reward"], 90);
    EXPECT_EQ(end["caption"], "Other");
    EXPECT_EQ(controller->getMoney, 90);
    EXPECT_FALSE(controller->isFirst);
    EXPECT_EQ(controller->AliveCount(), 29);
}

}  // namespace
