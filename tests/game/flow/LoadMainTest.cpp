// The loading scene: which waiting scene it loads and when, the searching dots, and the bar
// that lets the waiting scene activate.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/host/HostBridge.h"
#include "game/GameTypes.h"
#include "game/ui/language/GameLanguageController.h"
#include "game/ui/language/LanguageRegistration.h"
#include "game/ui/language/Localization.h"
#include "tests/game/flow/StartupFlowFixture.h"
#include "tests/support/TestWorld.h"

namespace {

using flowtest::StartupFlowFixture;

constexpr double kFrame = 1.0 / 30.0;

class LoadMainTest : public StartupFlowFixture {};

TEST_F(LoadMainTest, DecisionTable) {
    struct Case {
        const char* what;
        std::string mode;                     // the scene's mode string
        bool linkManager;                     // a room connector exists
        bool solo;                            // the lobby's solo flag
        bool reachable;                       // the room service answers
        std::optional<std::string> hostMode;  // ToGetSetingMode from the host application...
        double hostAt;                        // ...posted at this time after the scene starts
        std::string scene;                    // the waiting scene whose load starts
        double after;                         // seconds after the loading scene started (lower bound)
        bool connects;                        // a connection is attempted
    };
    const std::vector<Case> cases = {
        {"offline mode string", "single", true, false, true, {}, 0, "WaitScene_Offline", 1, false},
        {"offline mode string, solo", "single", true, true, true, {}, 0, "WaitScene_Offline", 1, false},
        {"empty mode string", "", true, false, true, {}, 0, "WaitScene_Offline", 1, false},
        {"online, solo", "multiple", true, true, true, {}, 0, "WaitScene_Offline", 1, false},
        {"online, room joined", "multiple", true, false, true, {}, 0, "WaitScene", 1, true},
        {"online, no service reachable",
         "multiple",
         true,
         false,
         false,
         {},
         0,
         "WaitScene_Offline",
         11,
         true},
        {"online, no room connector", "multiple", false, false, true, {}, 0, "WaitScene_Offline", 11, false},
        {"host selects online in time", "single", true, false, true, "multiple", 0.5, "WaitScene", 1, true},
        {"host call after the decision", "single", true, false, true, "multiple", 1.5, "WaitScene_Offline", 1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clients.clear();
        events.clear();
        scope.reset();
        content = std::make_shared<engine::ContentLibrary>();
        AddFlowScenes(c.mode);
        hub.SetReachable(c.reachable);
        engine::Context& ctx = AddClient();
        if (c.linkManager) AddLinkManager(ctx, c.solo);
        ASSERT_TRUE(ctx.LoadSceneNow("LoadingScene"));
        const double start = Find(0, "scene_load", "LoadingScene")->t;

        bool attempted = false;
        bool posted = false;
        for (int f = 0; f < 16 * 30; ++f) {
            if (c.hostMode && !posted && ctx.Time().clock >= start + c.hostAt) {
                engine::HostBridge::Of(ctx).Post("LoadMain", "ToGetSetingMode", *c.hostMode);
                posted = true;
            }
            Step();
            attempted |= Service(0).Session().State() != net::ClientState::Disconnected;
        }
        std::vector<std::string> loads;
        for (auto& e : events[0])
            if (e.kind == "scene_load_async") loads.push_back(e.scene);
        ASSERT_EQ(loads, std::vector<std::string>{c.scene}) << "exactly one waiting scene is loaded";
        const double at = Find(0, "scene_load_async", c.scene)->t - start;
        EXPECT_GE(at, c.after - 1e-6);
        // Offline paths start at the decision (or the time-out) itself; the room path after the
        // connection, the lobby and the join.
        EXPECT_LE(at, c.after + (c.scene == "WaitScene" ? 2.0 : 1.5 * kFrame));
        EXPECT_EQ(attempted, c.connects);
        // The bar reaches 100 % and the waiting scene activates.
        EXPECT_NE(Find(0, "scene_load", c.scene), nullptr);
        EXPECT_EQ(ctx.ActiveScene().name, c.scene);
        if (c.scene == "WaitScene") {
            EXPECT_TRUE(Service(0).Session().InRoom());
        } else {
            EXPECT_FALSE(Service(0).Session().IsConnected());
        }
    }
}

TEST_F(LoadMainTest, BarFollowsTheLoadAndActivatesAtOneHundredPercent) {
    AddFlowScenes("single");
    engine::Context& ctx = AddClient(false);
    ASSERT_TRUE(ctx.LoadSceneNow("LoadingScene"));
    ASSERT_TRUE(StepUntil([&] { return Loader(0)->operation != nullptr; }, 60));
    game::LoadMain& loader = *Loader(0);
    auto operation = loader.operation;
    std::vector<float> bars;
    while (ctx.ActiveScene().name == "LoadingScene" && bars.size() < 600) {
        Step();
        if (ctx.ActiveScene().name == "LoadingScene") {
            bars.push_back(loader.BarValue());
            EXPECT_EQ(loader.StatusText(), "LOADING SUCCESS");
            EXPECT_EQ(loader.NumText(), "[ " + std::to_string(static_cast<int>(bars.back() * 100)) + "% ]");
            // Activation stays held until the bar shows 100 %.
            if (static_cast<int>(bars.back() * 100) < 100) {
                EXPECT_FALSE(operation->allowSceneActivation);
            }
        }
    }
    ASSERT_EQ(ctx.ActiveScene().name, "WaitScene_Offline");
    ASSERT_GT(bars.size(), 10u);
    for (size_t i = 1; i < bars.size(); ++i) EXPECT_GE(bars[i], bars[i - 1]);
    EXPECT_TRUE(operation->isDone());
}

TEST_F(LoadMainTest, SearchingDotsCycleEveryHalfSecond) {
    game::RegisterLanguage(registry);
    AddFlowScenes("multiple");
    content->AddText("data/LanguageEN", R"({"SearchRoom": "Searching"})");
    // The status line localises through its Localization component, with the scene's tables.
    nlohmann::json scene = content->Scene("LoadingScene")->root;
    scene["objects"][0]["components"].push_back({{"type", "Localization"}});
    nlohmann::json language = nlohmann::json::object(
        {{"name", "Language"}, {"components", {{{"type", "GameLanguageController"}}}}});
    scene["objects"].insert(scene["objects"].begin(), language);
    content->AddScene("LoadingScene", scene);
    hub.SetReachable(false);  // the search never ends in a room
    engine::Context& ctx = AddClient();
    AddLinkManager(ctx);
    ASSERT_TRUE(ctx.LoadSceneNow("LoadingScene"));
    ASSERT_NE(Loader(0), nullptr);
    ASSERT_TRUE(StepUntil([&] { return Loader(0)->searchRoomStr == "Searching"; }, 60));

    std::vector<std::string> shown{Loader(0)->StatusText()};
    std::vector<double> when{ctx.Time().clock};
    for (int f = 0; f < 5 * 30; ++f) {
        Step();
        if (Loader(0)->StatusText() != shown.back()) {
            shown.push_back(Loader(0)->StatusText());
            when.push_back(ctx.Time().clock);
        }
    }
    const std::vector<std::string> expected = {"Searching",    "Searching.",   "Searching..",
                                               "Searching...", "Searching",    "Searching.",
                                               "Searching..",  "Searching...", "Searching"};
    ASSERT_GE(shown.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + expected.size()), expected);
    for (size_t i = 2; i < when.size(); ++i) {
        EXPECT_GE(when[i] - when[i - 1], 0.5 - 1e-4);
        EXPECT_LE(when[i] - when[i - 1], 0.5 + kFrame + 1e-4);
    }
    EXPECT_EQ(Loader(0)->operation, nullptr);
}

}  // namespace

namespace {

// The shipped scenes, walked as an offline player does: the start-up scene opens the lobby,
// the lobby's play button (solo) opens the loading scene, which loads the offline waiting room.
TEST(ShippedStartupFlowTest, OfflineWalkFromTheStartUpScene) {
    std::string error;
    auto content = engine::ContentLibrary::LoadFolder(BR_CONTENT_DIR, &error);
    ASSERT_TRUE(content) << error;
    testsupport::TestWorld world{game::RegisterGameTypes, content};
    engine::Context& ctx = world.AddContext();
    ctx.Log().SetCapture(true);
    ASSERT_TRUE(ctx.LoadSceneNow(content->BuildOrder().front()));
    ASSERT_TRUE(ctx.StepUntil([&] { return ctx.ActiveScene().name == "BeginScene"; }, 30));
    game::LinkManager* link = game::LinkManager::_instance().Get();
    ASSERT_NE(link, nullptr) << "the room connector exists from the lobby on";
    link->soloMode = true;  // what the lobby's solo button does
    ctx.LoadScene("LoadingScene");
    ASSERT_TRUE(ctx.StepUntil([&] { return ctx.ActiveScene().name == "WaitScene_Offline"; }, 10 * 30));
    EXPECT_EQ(game::LinkManager::_instance().Get(), link) << "kept across every load";
    for (auto& line : ctx.Log().Captured()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

}  // namespace
