// The start-up scene: the resolution fit, the frame rate and the lobby half a second later.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime/Time.h"
#include "engine/host/HostBridge.h"
#include "engine/render/Screen.h"
#include "game/flow/startup/ScreenResolutionController.h"
#include "tests/game/flow/StartupFlowFixture.h"

namespace {

class ScreenResolutionControllerTest : public flowtest::StartupFlowFixture {};

TEST_F(ScreenResolutionControllerTest, FitsTheDesignResolution) {
    struct Case {
        int w, h;
        int width, height;  // the resolution set; 0 x 0: none set
    };
    const std::vector<Case> cases = {
        {1920, 1080, 1281, 720},  // exactly 16:9: the design size, width parity flipped
        {2160, 1080, 1441, 720},  // aspect 2: the width grows to 1440, then 1441
        {1280, 720, 0, 0},        // the design size itself keeps its resolution
        {1024, 576, 0, 0},        // smaller keeps it too
        {1080, 2160, 0, 0},       // portrait: the height grows to 2560, wider than the screen's width
        {0, 0, 0, 0},             // no size reported: nothing is fitted
        {1920, 0, 0, 0},
        {0, 1080, 0, 0},
    };
    content->AddScene(
        "Startup",
        {{"objects",
          {{{"name", "Startup"},
            {"components",
             {{{"type", "ScreenResolutionController"}, {"promotionLink", "https://example.org/promo"}}}}}}}});
    content->AddScene("BeginScene", {{"objects", nlohmann::json::array()}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        clients.clear();
        events.clear();
        scope.reset();
        engine::Context& ctx = AddClient(false);
        engine::Screen::State().width = c.w;
        engine::Screen::State().height = c.h;
        ASSERT_TRUE(ctx.LoadSceneNow("Startup"));
        Step(3);
        auto& changes = engine::Screen::State().changes;
        if (c.width == 0) {
            EXPECT_TRUE(changes.empty());
        } else {
            ASSERT_EQ(changes.size(), 1u);
            EXPECT_EQ(changes[0].width, c.width);
            EXPECT_EQ(changes[0].height, c.height);
            EXPECT_TRUE(changes[0].fullScreen);
        }
        EXPECT_EQ(engine::Time::targetFrameRate(), 30);
        // The lobby opens half a second after the start, whatever the screen.
        ASSERT_TRUE(StepUntil([&] { return ctx.ActiveScene().name == "BeginScene"; }, 30));
        const double waited = Find(0, "scene_load", "BeginScene")->t - Find(0, "scene_load", "Startup")->t;
        EXPECT_GE(waited, 0.5);
        EXPECT_LE(waited, 0.5 + 2.0 / 30.0);
        // The promotion link went to the host application once.
        int links = 0;
        for (auto& call : engine::HostBridge::Of(ctx).Calls())
            if (call.kind == engine::HostCall::Kind::String && call.text == "https://example.org/promo")
                ++links;
        EXPECT_EQ(links, 1);
    }
}

}  // namespace
