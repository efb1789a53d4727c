// The offline match controller on the shipped offline scenes, one context and no network: the
// waiting room's random countdown on the HUD, its counters, its character and enemies, the
// held preload and the switch to the match scene exactly when the countdown ends, the match
// scene's start, the pause hooks and the constructor's defaults.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/base/Random.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/host/HostBridge.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/GameTypes.h"
#include "game/character/CharacterControl.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/flow/startup/SendToAndroid.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "tests/support/SceneHelpers.h"

namespace {

using game::SingledModeContraled;
using ::testing::ElementsAreArray;

class OfflineMatchTest : public ::testing::Test {
  protected:
    OfflineMatchTest() {
        game::RegisterGameTypes(registry);
        content = testsupport::LoadContentOrEmpty(BR_CONTENT_DIR);
        engine::ContextOptions options;
        options.seed = 7;
        options.content = content;
        ctx = std::make_unique<engine::Context>(registry, options);
        scope = std::make_unique<engine::ContextScope>(*ctx);
        ctx->Log().SetCapture(true);
        ctx->Trace().SetSink(
            [this](const std::string& line) { trace.push_back(nlohmann::json::parse(line)); });
    }
    ~OfflineMatchTest() override {
        scope.reset();
        ctx.reset();
    }
    void TearDown() override {
        if (!HasFailure()) return;
        for (auto& line : ctx->Log().Captured())
            if (line.level >= engine::LogLevel::Warning) std::printf("%s\n", line.text.c_str());
    }

    SingledModeContraled* Controller() { return SingledModeContraled::Instance().Get(); }
    game::GameOnThePadPanel* Hud() { return game::GameOnThePadPanel::Instance().Get(); }
    const std::string& Scene() { return ctx->ActiveScene().name; }

    // The waiting room with its countdown drawn as `waitDraw` and the character's spawn point
    // as `spawnDraw`; returns after the first frame (the controller's start).
    void EnterWaitingRoom(int waitDraw, int spawnDraw = 0) {
        ASSERT_TRUE(ctx->LoadSceneNow("WaitScene_Offline"));
        ctx->Random().ScriptInts({waitDraw, spawnDraw});
        ctx->StepFrame();
        ASSERT_NE(Controller(), nullptr);
        ASSERT_TRUE(Controller()->isWait);
    }

    // The texts a HUD widget showed, in order (the HUD traces each change).
    std::vector<std::string> HudTexts(const std::string& widget) const {
        std::vector<std::string> out;
        for (auto& e : trace)
            if (e.value("kind", "") == "hud" && e.value("widget", "") == widget)
                out.push_back(e.value("text", ""));
        return out;
    }
    std::vector<nlohmann::json> Events(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (auto& e : trace)
            if (e.value("kind", "") == kind) out.push_back(e);
        return out;
    }
    std::vector<int32_t> HostItems() {
        std::vector<int32_t> out;
        for (auto& call : engine::HostBridge::Of(*ctx).Calls())
            if (call.kind == engine::HostCall::Kind::Item) out.push_back(call.first);
        return out;
    }
    // Live root objects of that name.
    std::vector<engine::GameObject*> Roots(const std::string& name) {
        std::vector<engine::GameObject*> out;
        for (auto* o : ctx->RootObjects())
            if (o->name() == name && !o->IsDestroyPending()) out.push_back(o);
        return out;
    }
    engine::Vector3 PositionOf(const std::string& path) {
        engine::GameObject* root = ctx->Find(path.substr(0, path.find('/')));
        EXPECT_NE(root, nullptr) << path;
        if (!root) return {};
        engine::Transform* t = root->transform().Find(path.substr(path.find('/') + 1));
        EXPECT_NE(t, nullptr) << path;
        return t ? t->position() : engine::Vector3{};
    }

    engine::TypeRegistry registry;
    std::shared_ptr<engine::ContentLibrary> content;
    std::unique_ptr<engine::Context> ctx;
    std::unique_ptr<engine::ContextScope> scope;
    std::vector<nlohmann::json> trace;
};

// Both ends of the 20..39 draw: the HUD counts down one step a second from the drawn value,
// the preload stays held at 0.9 up to the last frame of the countdown, and the match scene
// is active exactly when the countdown reaches 0.
TEST_F(OfflineMatchTest, TheDrawnCountdownRunsOnTheHudAndSwitchesExactlyWhenItEnds) {
    for (int drawn : {SingledModeContraled::MinWaitSeconds, SingledModeContraled::MaxWaitSeconds}) {
        SCOPED_TRACE("countdown " + std::to_string(drawn));
        trace.clear();
        EnterWaitingRoom(drawn);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Controller()->waitSeconds, static_cast<float>(drawn));

        std::shared_ptr<engine::AsyncSceneLoad> preload = Controller()->operation;
        ASSERT_NE(preload, nullptr);
        EXPECT_EQ(preload->sceneName(), "MainScene_Offline");
        // The start was frame 1; the countdown's last second ends on frame 30 * drawn.
        for (int frame = 2; frame < 30 * drawn; ++frame) {
            ctx->StepFrame();
            ASSERT_EQ(Scene(), "WaitScene_Offline") << "frame " << frame;
        }
        EXPECT_EQ(Controller()->waitSeconds, 1.0f);
        EXPECT_EQ(preload->progress(), 0.9f);
        EXPECT_FALSE(preload->allowSceneActivation);
        EXPECT_TRUE(Events("match_switch").empty());

        ctx->StepFrame();
        EXPECT_EQ(Scene(), "MainScene_Offline");
        EXPECT_TRUE(preload->isDone());

        std::vector<std::string> expected;
        for (int s = drawn; s >= 0; --s) expected.push_back(SingledModeContraled::settimefarmat(float(s)));
        EXPECT_THAT(HudTexts("waitTimeCount"), ElementsAreArray(expected));
        // Each later value comes a whole second after the one before, counted from the start.
        std::vector<nlohmann::json> shown;
        for (auto& e : Events("hud"))
            if (e.value("widget", "") == "waitTimeCount") shown.push_back(e);
        ASSERT_EQ(shown.size(), expected.size());
        double start = shown[0].value("t", -1.0) - 1.0 / 30;  // the start ran on the first frame
        for (size_t i = 1; i < shown.size(); ++i)
            EXPECT_NEAR(shown[i].value("t", -1.0) - start, double(i), 0.002) << shown[i].dump();

        auto switches = Events("match_switch");
        ASSERT_EQ(switches.size(), 1u);
        EXPECT_EQ(switches[0].value("scene", ""), "MainScene_Offline");
        EXPECT_EQ(switches[0].value("by", ""), "offline");
        EXPECT_EQ(switches[0].value("waitSeconds", -1.0), 0.0);
    }
}

TEST_F(OfflineMatchTest, TheWaitingRoomShowsItsCountersCharacterAndEnemiesAndTellsTheHost) {
    // The offline room always takes the first character template, whatever skin is stored.
    engine::PlayerPrefs::SetInt("Skin", 2);
    EnterWaitingRoom(25, 3);
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_THAT(HudTexts("aliveText"), ElementsAreArray({"100"}));
    EXPECT_THAT(HudTexts("killText"), ElementsAreArray({"0"}));
    EXPECT_THAT(HudTexts("waitTimeCount"), ElementsAreArray({"0:25"}));
    EXPECT_TRUE(Hud()->playerPanel->activeSelf());
    EXPECT_TRUE(Hud()->aim->activeSelf());
    EXPECT_THAT(HostItems(), ElementsAreArray({game::SendToAndroid::Instance().OptionScene}));

    auto characters = ctx->FindObjectsOfType<game::CharacterControl>();
    ASSERT_EQ(characters.size(), 1u);
    EXPECT_EQ(characters[0]->gameObject().name(), "LocalPlayer0");  // the local copy, offline view id 0
    EXPECT_EQ(characters[0]->transform().position(), PositionOf("WaitEnemyCreatPos/Pos3"));

    // One enemy at every spawn point, 3 s after the start (scripted template choices, each
    // followed by the new enemy's draw of its name).
    ctx->Random().ScriptInts({0, 0, 1, 0, 2, 0, 1, 0});
    ctx->StepFrames(3 * 30 - 2);
    EXPECT_TRUE(Roots("Enemy0").empty() && Roots("Enemy1").empty() && Roots("Enemy2").empty());
    ctx->StepFrames(2);
    ASSERT_EQ(Roots("Enemy0").size(), 1u);
    ASSERT_EQ(Roots("Enemy1").size(), 2u);
    ASSERT_EQ(Roots("Enemy2").size(), 1u);
    // Created at their points; their agents then stand them on the navigation mesh.
    auto ground = [](engine::Vector3 p) { return engine::Vector2{p.x, p.z}; };
    EXPECT_EQ(ground(Roots("Enemy0")[0]->transform().position()),
              ground(PositionOf("WaitEnemyCreatPos/Pos0")));
    EXPECT_EQ(ground(Roots("Enemy2")[0]->transform().position()),
              ground(PositionOf("WaitEnemyCreatPos/Pos2")));
    // Nothing more comes later.
    ctx->StepFrames(5 * 30);
    EXPECT_EQ(Roots("Enemy0").size() + Roots("Enemy1").size() + Roots("Enemy2").size(), 4u);
}

TEST_F(OfflineMatchTest, TheMatchSceneStartsWithItsRouteCircleCentreAndHiddenMarkers) {
    // Creation draws the plane's start and end independently, the start draws the centre.
    // The scene's name library, created first, draws its 50 active names before them.
    std::vector<int> draws(50, 0);
    draws.insert(draws.end(), {2, 0, 3});
    ctx->Random().ScriptInts(draws);
    ASSERT_TRUE(ctx->LoadSceneNow("MainScene_Offline"));
    ctx->StepFrame();
    SingledModeContraled* c = Controller();
    ASSERT_NE(c, nullptr);

    EXPECT_FALSE(c->isWait);
    EXPECT_FALSE(c->isLeave);
    EXPECT_FALSE(c->isFly);
    EXPECT_EQ(c->operation, nullptr);  // the match scene preloads nothing
    EXPECT_EQ(c->FlightStart(), PositionOf("PlaneRoute/Left2"));
    EXPECT_EQ(c->FlightEnd(), PositionOf("PlaneRoute/Right0"));
    ASSERT_TRUE(c->plane);
    // The plane stood at the start and has flown one frame toward the end since.
    engine::Vector3 start = PositionOf("PlaneRoute/Left2"), end = PositionOf("PlaneRoute/Right0");
    engine::Vector3 flown = c->plane->transform().position();
    EXPECT_NEAR(engine::Vector3::Distance(flown, start), c->planeFlySpeed / 30.0f, 1e-2f);
    EXPECT_NEAR(engine::Vector3::Distance(flown, start) + engine::Vector3::Distance(flown, end),
                engine::Vector3::Distance(start, end), 1e-1f);
    EXPECT_EQ(c->randomDuQuan, 3);
    // The final zone is the offline spawn zone of the drawn centre's area.
    EXPECT_EQ(c->triggerID, 3.0f);

    for (auto* hidden : {c->playerConvas.Get(), c->bombCanvas.Get(), c->duQuan.Get(), c->poisonAlarm.Get()}) {
        ASSERT_NE(hidden, nullptr);
        EXPECT_FALSE(hidden->activeSelf()) << hidden->name();
    }
    EXPECT_FALSE(Hud()->waitTimeCount->gameObject().activeInHierarchy());
    EXPECT_THAT(HudTexts("aliveText"), ElementsAreArray({"100"}));
    EXPECT_THAT(HudTexts("killText"), ElementsAreArray({"0"}));
    EXPECT_THAT(HostItems(), ElementsAreArray({game::SendToAndroid::Instance().GameScene}));
    EXPECT_EQ(c->bgmAudio.Get(), c->GetComponent<engine::AudioSource>());
    EXPECT_FALSE(c->bgmAudio->isPlaying());

    // Pause switches the recorded sources off, resume on again.
    std::vector<engine::AudioSource*> sources{c->mainAudio.Get(), c->planeAudio.Get(), c->poisonAudio.Get()};
    for (auto* s : sources) ASSERT_NE(s, nullptr);
    c->pauseEvent.Raise();
    for (auto* s : sources) EXPECT_FALSE(s->enabled());
    c->goOnEvent.Raise();
    for (auto* s : sources) EXPECT_TRUE(s->enabled());

    // Nothing leaves the match scene while the plane flies.
    ctx->StepFrames(60);
    EXPECT_EQ(Scene(), "MainScene_Offline");
}

TEST_F(OfflineMatchTest, ConstructorDefaultsAreTheSharedOnesExceptTriggerIdZero) {
    ASSERT_TRUE(ctx->LoadSceneNow("BeginScene"));
    auto& c = ctx->CreateGameObject("Offline").AddComponent<SingledModeContraled>();
    // The online controller starts at the largest float; offline starts at 0.
    EXPECT_EQ(c.triggerID, 0.0f);

    EXPECT_EQ(c.waitSeconds, 30.0f);
    EXPECT_EQ(c.aliveCount, 100.0f);
    EXPECT_EQ(c.SoundSpeed, 0.06f);
    EXPECT_EQ(c.ParaDistance(), 2400.0f);
    EXPECT_EQ(c.downPosIndex, -1);
    EXPECT_EQ(c.randomDuQuan, 0);
    EXPECT_EQ(c.waitTimer, 0.0f);
    EXPECT_EQ(c.temp, 0.0f);
    EXPECT_TRUE(c.isWait);
    EXPECT_TRUE(c.isReport);
    EXPECT_TRUE(c.canBomb);
    for (bool flag : {c.canLeave, c.isLeave, c.isFly, c.isBegin, c.isPause, c.bombReady, c.hasBombIndex,
                      c.isFirst, c.hasDownCreat, c.poisonTextOn})
        EXPECT_FALSE(flag);
    for (float v : {c.gameTimer, c.reportTimer, c.bombTimer, c.downTimer, c.bombTime, c.bombCreatTime,
                    c.killSource, c.getMoney})
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(c.bombCreatCount, 0);
    EXPECT_TRUE(c.enemyList.empty());
    EXPECT_TRUE(c.dieEnemyList.empty());
    EXPECT_TRUE(c.AttackingAI.empty());
    EXPECT_FALSE(c.plane);
    EXPECT_FALSE(c.playingCharacter);
    EXPECT_EQ(SingledModeContraled::Instance().Get(), &c);
}

}  // namespace
