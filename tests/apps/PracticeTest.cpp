// The practice start: the jump point forms it takes, where it puts the jump, and the host's run
// going from the lobby straight into the offline match scene.
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "apps/battle/script/Practice.h"
#include "engine/core/runtime/Context.h"
#include "game/flow/match/SingledModeContraled.h"
#include "tests/apps/HostRunSupport.h"
#include "tests/support/TestWorld.h"

namespace {

using battle::Practice;
using battle::PracticeSettings;
using ::testing::ElementsAre;

// Exactly three finite numbers are taken, exponents included (1e2 is 100). An empty field is
// refused and not read as 0, and 2e6 is refused for its size.
TEST(Practice, ParsesAJumpPoint) {
    const std::vector<std::pair<std::string, std::optional<engine::Vector3>>> cases = {
        {"9000,-105,9000", engine::Vector3{9000, -105, 9000}},
        {"0.5,1e2,-3", engine::Vector3{0.5f, 100, -3}},
        {"1,2", std::nullopt},
        {"1,2,3,4", std::nullopt},
        {"1,,3", std::nullopt},
        {"1,2,nan", std::nullopt},
        {"1,2,inf", std::nullopt},
        {"1,2,2e6", std::nullopt},
        {"a,b,c", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, point] : cases) {
        SCOPED_TRACE(text);
        auto p = Practice::ParsePoint(text);
        ASSERT_EQ(p.has_value(), point.has_value());
        if (p) {
            EXPECT_EQ(p->x, point->x);
            EXPECT_EQ(p->y, point->y);
            EXPECT_EQ(p->z, point->z);
        }
    }
}

// Only the first landing point counts: at a height of 20 it gives a jump at 30, with x and z
// unchanged. The second, at the origin, would show up at once if it were picked.
TEST(Practice, JumpsTenMetresAboveTheFirstLandingPointUnlessTold) {
    testsupport::TestWorld world;
    engine::Context& ctx = world.AddContext();
    game::SingledModeContraled controller;
    PracticeSettings settings;
    // With no landing point and no point in the settings there is nowhere to jump, and the caller
    // gets an empty result, not the origin.
    EXPECT_FALSE(Practice::JumpPoint(controller, settings));  // no landing point

    auto& first = ctx.CreateGameObject("DownMovePos0");
    first.transform().SetPosition({100, 20, -50});
    auto& second = ctx.CreateGameObject("DownMovePos1");
    second.transform().SetPosition({0, 0, 0});
    controller.downMovePos = {engine::Ref<engine::GameObject>(first),
                              engine::Ref<engine::GameObject>(second)};
    auto p = Practice::JumpPoint(controller, settings);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x, 100.0f);
    EXPECT_EQ(p->y, 30.0f);
    EXPECT_EQ(p->z, -50.0f);

    // A point given in the settings is used as it stands: the ten metres are not added, so y stays
    // -105.
    settings.at = engine::Vector3{9000, -105, 9000};
    p = Practice::JumpPoint(controller, settings);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->y, -105.0f);
}

TEST(Practice, TheLobbyGoesStraightToTheOfflineMatch) {
    hosttest::TempFolder folder;
    auto o = hosttest::Options(folder, 3);
    o.practice = true;
    hosttest::HostRun run = hosttest::RunHost(o);
    // ElementsAre demands the whole list in this order, so any scene between the lobby and the
    // match would fail.
    EXPECT_THAT(run.Scenes("0"), ElementsAre("Startup", "BeginScene", "MainScene_Offline"));
}

}  // namespace
