// The offline match loop on a small match scene built in code: circle stages and the safe-area
// marker, the poison alarm, the plane and the jump, paratrooper batches, bombing zones, invented
// kill lines, airdrops, the end routine, the enemy pool, the buttons and the video reward.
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
#include "engine/core/runtime/Time.h"
#include "engine/host/HostBridge.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/GameTypes.h"
#include "game/character/CharacterControl.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/flow/startup/SendToAndroid.h"
#include "game/opponents/enemies/DownCreatOffline.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "tests/support/SceneHelpers.h"

namespace {

using game::SingledModeContraled;
using json = nlohmann::json;

// The nested braces become a JSON object because each inner pair starts with a string, while the
// three numbers become an array.
json Point(const std::string& name, float x, float y, float z) {
    return {{"name", name}, {"position", {x, y, z}}};
}

// Builds paths such as "Land/P0" to "Land/P44" for a reference list. Starting from json::array()
// keeps the result an array even when n is 0; a default json value would be null.
json Paths(const std::string& group, const std::string& prefix, int n) {
    json out = json::array();
    for (int i = 0; i < n; ++i) out.push_back(group + "/" + prefix + std::to_string(i));
    return out;
}

// The match scene: the HUD, a scene camera, a flight line from x -100 to +100 at 800 m, a plane
// with its jump point, the circle (scale 2) on one centre at the origin, 45 landing points, one
// near and one far bombing point and airdrop point, and the controller.
json MatchScene() {
    json landing = {{"name", "Land"}, {"children", json::array()}};
    for (int i = 0; i < 45; ++i)
        landing["children"].push_back(Point("P" + std::to_string(i), float(i), 0, 10));
    // The strings are scene paths or template names that must match the objects and templates set
    // up below. A planeFlySpeed of 0 parks the plane at its start, so the tests that do not set a
    // speed have a fixed jump point.
    json controller = {{"type", "SingledModeContraled"},
                       {"leftWayPoints", {"Route/L"}},
                       {"rightWayPoints", {"Route/R"}},
                       {"plane", "Plane"},
                       {"playerPos", "Plane/Jump"},
                       {"planeFlySpeed", 0},
                       {"duQuan", "DuQuan"},
                       {"duQuanPos", {"Centres/C0"}},
                       {"poisonAlarm", "PoisonAlarm"},
                       {"bombCanvas", "BombCanvas"},
                       {"playerConvas", "PlayerConvas"},
                       {"mapCamera", "MapCamera"},
                       {"downMovePos", Paths("Land", "P", 45)},
                       {"bombPos", {"Bombs/Near", "Bombs/Far"}},
                       {"paradropPos", {"Drops/Near", "Drops/Far"}},
                       {"bombPre", "Test/Bomb"},
                       {"bombCount", 3},
                       {"paradropPre", "Test/Crate"},
                       {"playerPrefabs", {"PlayerPrefab/Player0"}},
                       {"enemyPrefabs", {"Test/Enemy"}},
                       {"downPlayerPrefabs", {"Test/Body0", "Test/Body1"}}};
    // The bombing and airdrop points come in pairs, one 100 m from the origin and one 5000 m away,
    // so a test can tell a point that was used from one that was discarded for its distance.
    return {{"objects",
             {{{"template", "UI/GameOnThePadPanel"}},
              {{"name", "PlayerCamera"}, {"components", {{{"type", "Camera"}}, {{"type", "PlayerCamera"}}}}},
              {{"name", "MapCamera"}, {"components", {{{"type", "Camera"}, {"orthographic", true}}}}},
              {{"name", "Route"}, {"children", {Point("L", -100, 800, 0), Point("R", 100, 800, 0)}}},
              {{"name", "Plane"},
               {"tag", "Plane"},
               {"components", {{{"type", "AudioSource"}}}},
               {"children", {Point("Jump", 0, -6, 0)}}},
              {{"name", "DuQuan"}, {"scale", {2, 2, 2}}},
              {{"name", "SafeArea"}},
              {{"name", "BombCanvas"}},
              {{"name", "PlayerConvas"}},
              {{"name", "PoisonAlarm"}, {"components", {{{"type", "AudioSource"}, {"loop", true}}}}},
              {{"name", "Centres"}, {"children", {Point("C0", 0, 0, 0)}}},
              landing,
              {{"name", "Bombs"}, {"children", {Point("Near", 100, 0, 0), Point("Far", 5000, 0, 0)}}},
              {{"name", "Drops"}, {"children", {Point("Near", 0, 0, 100), Point("Far", 0, 0, 5000)}}},
              {{"name", "GameControl"},
               {"components", {{{"type", "AudioSource"}, {"loop", true}}, controller}}}}}};
}

// Runs the real controller on the small scene and records every trace event as JSON. Tests set the
// controller's counters and timers directly, step a few frames and then read the events and the
// scene.
class OfflineMatchLoopTest : public ::testing::Test {
  protected:
    OfflineMatchLoopTest() {
        game::RegisterGameTypes(registry);
        content = testsupport::LoadContentOrEmpty(BR_CONTENT_DIR);
        // The built scene takes the name of the shipped one, while the shipped templates for the
        // HUD and the player stay available to it.
        content->AddScene("MainScene_Offline", MatchScene());
        // These templates carry little more than a name, which is enough for the tests to count
        // the copies with Roots() or recognise them by name.
        content->AddTemplate("Test/Bomb", {{"object", {{"name", "Bomb"}}}});
        content->AddTemplate("Test/Crate", {{"object", {{"name", "Crate"}}}});
        content->AddTemplate("Test/Enemy", {{"object", {{"name", "TestEnemy"}}}});
        for (int i = 0; i < 2; ++i)
            content->AddTemplate(
                "Test/Body" + std::to_string(i),
                {{"object",
                  {{"name", "Body" + std::to_string(i)},
                   {"tag", "DownCreat"},
                   {"components", {{{"type", "CapsuleCollider"}}, {{"type", "DownCreatOffline"}}}}}}});
        engine::ContextOptions options;
        // A fixed seed makes the draws that no test scripts the same in each run.
        options.seed = 11;
        options.content = content;
        ctx = std::make_unique<engine::Context>(registry, options);
        scope = std::make_unique<engine::ContextScope>(*ctx);
        ctx->Log().SetCapture(true);
        // Set before the scene loads, so that events from loading and from the first frame are
        // recorded too.
        ctx->Trace().SetSink([this](const std::string& line) { trace.push_back(json::parse(line)); });
        EXPECT_TRUE(ctx->LoadSceneNow("MainScene_Offline")) << ctx->SceneError();
        // One frame passes before any test body runs, so the plane already stands at its start and
        // the HUD and controller are in use.
        ctx->StepFrame();
        c = SingledModeContraled::Instance().Get();
    }
    ~OfflineMatchLoopTest() override {
        // The explicit order matters for trace as well. It is declared after ctx and would be
        // destroyed before it, while the sink may still write to it as long as the context lives.
        scope.reset();
        ctx.reset();
    }

    // Returns copies of the events of one kind in the order they came. A result does not grow with
    // the match, so tests call this again after stepping.
    std::vector<json> Events(const std::string& kind) const {
        std::vector<json> out;
        for (auto& e : trace)
            if (e.value("kind", "") == kind) out.push_back(e);
        return out;
    }
    // Leaves out objects that are already marked for destruction but have not been removed yet.
    std::vector<engine::GameObject*> Roots(const std::string& name) {
        std::vector<engine::GameObject*> out;
        for (auto* o : ctx->RootObjects())
            if (o->name() == name && !o->IsDestroyPending()) out.push_back(o);
        return out;
    }
    engine::GameObject* At(const std::string& path) { return testsupport::ObjectAt(*ctx, path); }
    game::GameOnThePadPanel* Hud() { return game::GameOnThePadPanel::Instance().Get(); }
    float CircleScale() { return c->duQuan->transform().localScale().x; }
    // Turns seconds into frames at 30 per second. Adding a half rounds to the nearest frame, so a
    // product just below a whole number does not lose one: 9.9 s is 297 frames.
    void StepSeconds(float s) { ctx->StepFrames(static_cast<int>(s * 30.0f + 0.5f)); }

    engine::TypeRegistry registry;
    std::shared_ptr<engine::ContentLibrary> content;
    std::unique_ptr<engine::Context> ctx;
    std::unique_ptr<engine::ContextScope> scope;
    std::vector<json> trace;
    SingledModeContraled* c = nullptr;
};

// (alive, circle scale) -> shrink per second, damage, paraDistance, marker scale, bombing, alarm.
TEST_F(OfflineMatchLoopTest, CircleStagesShrinkSetDamageAndMarkerByTheAliveCount) {
    // The inputs are alive and scale; the other fields are what must hold after one second of
    // play.
    struct Case {
        float alive, scale, shrinkPerSecond, damage, paraDistance;
        engine::Vector3 marker;
        bool bombing, alarm;
    };
    // With 60 alive the scale goes from 2.0 to 1.99 in the second, with 30 to 1.96, and with 9
    // from 1.0 to 0.96. At 81 nothing shrinks and no alarm sounds, though the damage and the
    // marker have values already.
    const Case cases[] = {
        {60, 2.0f, 0.01f, 1, 1200, {1.5f, 1.5f, 1.5f}, true, true},
        {30, 2.0f, 0.04f, 1, 600, {0.7f, 0.7f, 0.7f}, true, true},
        {9, 1.0f, 0.04f, 4, 150, {0.2f, 0.2f, 0.4f}, false, true},
        {81, 2.0f, 0.0f, 1, 2400, {1.5f, 1.5f, 1.5f}, true, false},
    };
    ASSERT_NE(c, nullptr);
    for (const Case& k : cases) {
        SCOPED_TRACE("alive " + std::to_string(k.alive) + ", scale " + std::to_string(k.scale));
        // Each case needs a new scene, because the case with 9 alive switches bombing off for the
        // rest of its match and the next one expects it on.
        ASSERT_TRUE(ctx->LoadSceneNow("MainScene_Offline"));
        ctx->StepFrame();
        // Loading replaces the controller, so the pointer from the previous scene must not be used
        // any longer.
        c = SingledModeContraled::Instance().Get();
        // Drops the events of the load and the first frame, so the count below covers this case's
        // second alone.
        trace.clear();
        c->aliveCount = k.alive;
        c->duQuan->transform().SetLocalScale({k.scale, k.scale, k.scale});
        StepSeconds(1.0f);
        EXPECT_NEAR(CircleScale(), k.scale - k.shrinkPerSecond, 1e-4f);
        EXPECT_EQ(c->PoisonDamage(), k.damage);
        EXPECT_EQ(c->ParaDistance(), k.paraDistance);
        engine::Vector3 marker = At("SafeArea")->transform().localScale();
        EXPECT_NEAR(marker.x, k.marker.x, 1e-6f);
        EXPECT_NEAR(marker.z, k.marker.z, 1e-6f);
        EXPECT_EQ(c->canBomb, k.bombing);
        EXPECT_EQ(c->poisonAlarm->activeSelf(), k.alarm);
        EXPECT_EQ(c->poisonTextOn, k.alarm);
        // One stage event when shrinking starts, none while nothing applies.
        EXPECT_EQ(Events("circle_stage").size(), k.alarm ? 1u : 0u);
    }
    // Bombing stays off for good once stage 6 has applied, whatever the count does later.
    c->aliveCount = 9;
    StepSeconds(0.1f);
    // With 60 alive the first case had bombing on, so false at the end shows that the switch does
    // not follow the count back up.
    c->aliveCount = 60;
    StepSeconds(1.0f);
    EXPECT_FALSE(c->canBomb);
}

TEST_F(OfflineMatchLoopTest, ShrinkingStopsAtTheBoundAndTheAlarmFadesThenHides) {
    ASSERT_NE(c, nullptr);
    c->aliveCount = 60;
    // At 0.01 per second the remaining 0.005 is gone after about 15 frames, which leaves the other
    // half of the second for the alarm to fade out.
    c->duQuan->transform().SetLocalScale({1.505f, 1.505f, 1.505f});
    StepSeconds(1.0f);
    // One frame shrinks by about 0.00033, so the last step may end slightly under the bound. The
    // tolerance of 0.001 allows that, and the next check rules out stopping above it.
    EXPECT_NEAR(CircleScale(), 1.5f, 1e-3f);
    EXPECT_LE(CircleScale(), 1.5f);
    // Shrinking ended: the alarm is hidden with its volume back at 1, ready for the next stage.
    EXPECT_FALSE(c->poisonAlarm->activeSelf());
    EXPECT_EQ(c->poisonAudio->volume, 1.0f);
    EXPECT_FALSE(c->poisonTextOn);
    auto stages = Events("circle_stage");
    // A change of the active stages is reported, not each frame: one event when stage 1 starts and
    // one with an empty list when it ends.
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_EQ(stages[0]["stages"], json::array({1}));
    EXPECT_EQ(stages[1]["stages"], json::array());
}

// Reaching the end must force the jump before the plane is removed, since the jump point is the
// plane's child and would go with it.
TEST_F(OfflineMatchLoopTest, APlaneReachingItsEndWithThePlayerAboardJumpsHimFirst) {
    ASSERT_NE(c, nullptr);
    c->planeFlySpeed = 300;  // 200 m in 20 frames
    engine::Vector3 jumpPoint = c->playerPos->position();
    EXPECT_EQ(jumpPoint, engine::Vector3(-100, 794, 0));
    // Five frames more than the flight needs, so the plane has arrived and been removed by now.
    ctx->StepFrames(25);
    EXPECT_TRUE(Roots("Plane").empty());
    auto jumps = Events("jump");
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_EQ(jumps[0]["by"], "route_end");
    EXPECT_EQ(jumps[0]["mode"], "offline");
    // The plane's height of 800 less the 6 m offset of the jump point gives 794, and x is the
    // route's end, not the start checked above.
    EXPECT_EQ(jumps[0]["pos"], json::array({100.0, 794.0, 0.0}));
    EXPECT_EQ(ctx->FindObjectsOfType<game::CharacterControl>().size(), 1u);
    // This flag is what a later leave request meets: GiwedUpeds() below finds the player gone and
    // adds neither a character nor an event.
    EXPECT_TRUE(c->isLeave);
    // The leave button after that (or the host's practice start) makes no second character.
    c->GiwedUpeds();
    EXPECT_EQ(ctx->FindObjectsOfType<game::CharacterControl>().size(), 1u);
    EXPECT_EQ(Events("jump").size(), 1u);
}

// Goes through the real HUD button, so the wiring from button to controller is tested along with
// the jump itself.
TEST_F(OfflineMatchLoopTest, TheLeaveButtonJumpsAtTheJumpPointAndHandsTheViewToTheCharacter) {
    ASSERT_NE(c, nullptr);
    ASSERT_NE(Hud()->leaveButton, nullptr);
    engine::PlayerPrefs::SetString("PlayerName", "Player1");
    // The button is switched on by hand, as the parked plane does not get to the point of offering
    // it.
    Hud()->leaveButton->gameObject().SetActive(true);
    Hud()->leaveButton->Click();
    auto characters = ctx->FindObjectsOfType<game::CharacterControl>();
    ASSERT_EQ(characters.size(), 1u);
    EXPECT_EQ(characters[0]->gameObject().name(), "Player0");
    EXPECT_EQ(characters[0]->transform().position(), engine::Vector3(-100, 794, 0));
    EXPECT_TRUE(c->isLeave);
    EXPECT_TRUE(c->isFly);
    // The camera used during the flight is switched off and the player panel comes on, so the two
    // views are not active together.
    EXPECT_FALSE(At("PlayerCamera")->activeSelf());
    EXPECT_FALSE(Hud()->leaveButton->gameObject().activeSelf());
    EXPECT_TRUE(Hud()->playerPanel->activeSelf());
    ASSERT_EQ(Events("jump").size(), 1u);
    EXPECT_EQ(Events("jump")[0]["by"], "button");
    // The jump names the player as the character's own events do, not by the template's name.
    ctx->StepFrame();
    // The event was written at the click, a frame before this check, so the name in it may not
    // wait for the character's first frame.
    EXPECT_EQ(characters[0]->playerName, "Player1");
    EXPECT_EQ(Events("jump")[0]["player"], "Player1");
}

// Batches every 5 s once the plane is over the drop zone, four drops each: 45 paratroopers at
// most, on the landing points from 44 down to 0, each gliding there in 14 s.
TEST_F(OfflineMatchLoopTest, ParatroopersComeInBatchesOntoTheLandingPointsFromTheLast) {
    // Opens the drops by hand, because the parked plane does not enter a drop zone in this scene.
    ASSERT_NE(c, nullptr);
    c->canLeave = true;
    // The first batch's four waits (the kill-line wait was drawn at the start).
    ctx->Random().ScriptInts({1, 1, 1, 1});
    StepSeconds(5.0f);
    EXPECT_TRUE(Events("paratrooper_drop").empty());
    // With the four waits scripted, the whole first batch falls inside these 3 s. Unscripted waits
    // could push a drop past the check.
    StepSeconds(3.0f);
    EXPECT_EQ(Events("paratrooper_drop").size(), 4u);
    EXPECT_TRUE(c->hasDownCreat);
    // 45 drops at four per batch take 12 batches, the last with a single body. At 5 s each that is
    // about 60 s, and the 14 s glide still fits in the time stepped.
    StepSeconds(100.0f);
    auto drops = Events("paratrooper_drop");
    ASSERT_EQ(drops.size(), 45u);
    for (size_t i = 0; i < drops.size(); ++i) {
        EXPECT_EQ(drops[i]["landPoint"], 44 - int(i));
        EXPECT_EQ(drops[i]["mode"], "offline");
        // Two body templates are listed in the scene, so a drawn index is 0 or 1.
        int index = drops[i]["index"];
        EXPECT_TRUE(index == 0 || index == 1);
    }
    // The counter runs upwards while the points are handed out downwards; past 44 no point is left
    // and the drops end.
    EXPECT_GT(c->downPosIndex, 44);
    // Every body glided to its point and was removed there.
    auto lands = Events("paratrooper_land");
    EXPECT_EQ(lands.size(), 45u);
    for (size_t i = 1; i < drops.size(); ++i)
        EXPECT_GE(drops[i]["t"].get<double>(), drops[i - 1]["t"].get<double>());
    if (!lands.empty()) {
        EXPECT_NEAR(lands[0]["t"].get<double>() - drops[0]["t"].get<double>(), 14.2, 0.1);
        // The scene has no enemy zones, and a landing outside of any reports -1.
        EXPECT_EQ(lands[0]["zone"], -1);
    }
}

// Checks the wait and the two conditions on the alive count separately, then their joint effect.
// An invented line lowers the count, so without the conditions it could fall below the enemies
// really present.
TEST_F(OfflineMatchLoopTest, InventedKillLinesNeedMoreAliveThanEnemiesAndMoreThanNine) {
    ASSERT_NE(c, nullptr);
    c->isBegin = true;
    std::vector<engine::GameObject*> stand;
    for (int i = 0; i < 10; ++i) {
        stand.push_back(&ctx->CreateGameObject("Stand" + std::to_string(i)));
        c->enemyList.push_back(stand.back());
    }
    c->isReport = false;
    // Fixes the wait at 10 s in place of a drawn one, which puts the line between the checks at
    // 9.9 s and 10.1 s.
    c->temp = 10;
    // 11 alive against 10 listed enemies is the smallest count that passes both conditions here.
    c->aliveCount = 11;
    StepSeconds(9.9f);
    EXPECT_TRUE(Events("invented_kill").empty());
    StepSeconds(0.2f);
    ASSERT_EQ(Events("invented_kill").size(), 1u);
    EXPECT_EQ(c->aliveCount, 10);
    EXPECT_EQ(Events("invented_kill")[0]["alive"], 10);
    EXPECT_LT(c->reportTimer, 0.2f);  // restarted with the line

    // 10 alive with 10 enemies present, then 9: no line, and the wait keeps growing.
    c->isReport = false;
    c->temp = 10;
    StepSeconds(20.0f);
    // With 9 alive against 10 enemies both conditions fail, whereas 10 alive before failed on the
    // enemy list alone.
    c->aliveCount = 9;
    StepSeconds(20.0f);
    EXPECT_EQ(Events("invented_kill").size(), 1u);
    EXPECT_NEAR(c->reportTimer, 40.0f, 0.1f);
    // Both conditions hold again: the line comes at once.
    c->aliveCount = 10;
    // Now 10 alive stand against 9 enemies, and 10 is above 9 as well. The wait of 10 s ran out
    // long ago, so a single frame is enough.
    c->enemyList.pop_back();
    ctx->StepFrame();
    EXPECT_EQ(Events("invented_kill").size(), 2u);
    EXPECT_EQ(c->aliveCount, 9);
}

TEST_F(OfflineMatchLoopTest, BombingZonesAnnounceANearPointDropFarOnesAndClearAfterTheirTicks) {
    ASSERT_NE(c, nullptr);
    c->isBegin = true;
    // Four frames add about 0.13 s and carry the timer just over 230 s, where the zone is
    // announced, 10 s before the bombs.
    c->bombTimer = 229.9f;
    ctx->StepFrames(4);
    auto zones = Events("bomb_zone");
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0]["phase"], "announce");
    EXPECT_EQ(zones[0]["point"], json::array({100.0, 0.0, 0.0}));
    EXPECT_TRUE(c->bombCanvas->activeSelf());
    EXPECT_EQ(c->bombCanvas->transform().position(), engine::Vector3(100, 0, 0));
    ASSERT_EQ(c->bombPos.size(), 1u);  // the far point is gone for good
    EXPECT_TRUE(Hud()->bombText->gameObject().activeInHierarchy());

    StepSeconds(10.2f);  // past 240 s: a bomb every 0.5 to 1.5 s, three in all
    // Three bombs at 1.5 s at the longest need 4.5 s, so the zone is finished by then whatever
    // waits are drawn.
    StepSeconds(6.0f);
    auto bombs = Roots("Bomb");
    ASSERT_EQ(bombs.size(), 3u);
    for (auto* b : bombs) {
        engine::Vector3 p = b->transform().position();
        EXPECT_LE(std::abs(p.x - 100), 200);
        EXPECT_LE(std::abs(p.z), 200);
        // Bombs are placed at whole metres, up to 200 m from the announced point along x and z,
        // and at height 0.
        EXPECT_EQ(p.x, std::floor(p.x));
        EXPECT_EQ(p.y, 0.0f);
    }
    zones = Events("bomb_zone");
    ASSERT_EQ(zones.size(), 2u);
    EXPECT_EQ(zones[1]["phase"], "clear");
    EXPECT_FALSE(c->bombCanvas->activeSelf());
    EXPECT_FALSE(c->bombReady);
    // About 16.3 s have passed since 229.9, so a timer that had run on would read 246. A value
    // below 7 shows that it was restarted once the bombing was due.
    EXPECT_LT(c->bombTimer, 7.0f);
}

TEST_F(OfflineMatchLoopTest, AZoneWithoutANearPointIsSilentButClearsAndANonPositiveCountEndsAtOnce) {
    ASSERT_NE(c, nullptr);
    c->isBegin = true;
    c->bombPos.erase(c->bombPos.begin());  // only the far point is left
    c->bombCount = 0;
    // Starts past the announcement and just short of the bombs, so both steps fall into the six
    // frames below: the first finds no near point, the second has nothing to drop.
    c->bombTimer = 239.9f;
    ctx->StepFrames(6);
    auto zones = Events("bomb_zone");
    ASSERT_EQ(zones.size(), 1u);
    // The clearing is reported even though no zone was announced, so a listener may get "clear"
    // without an "announce" before it.
    EXPECT_EQ(zones[0]["phase"], "clear");
    EXPECT_TRUE(Roots("Bomb").empty());
    EXPECT_FALSE(c->bombCanvas->activeSelf());
    // The far point is removed by the search itself, although it was not used.
    EXPECT_TRUE(c->bombPos.empty());
    EXPECT_LT(c->bombTimer, 1.0f);
    EXPECT_EQ(c->bombCreatCount, 0);
}

TEST_F(OfflineMatchLoopTest, AirdropsComeEvery180SecondsAtNearPointsOnlyOnce) {
    ASSERT_NE(c, nullptr);
    c->isBegin = true;
    // Four frames take the timer past 180 s, which spares the test three minutes of steps for the
    // first crate.
    c->gameTimer = 179.9f;
    ctx->StepFrames(4);
    auto drops = Events("airdrop");
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0]["point"], json::array({0.0, 0.0, 100.0}));
    auto crates = Roots("Crate");
    ASSERT_EQ(crates.size(), 1u);
    // The crate appears 200 m above its point, while the event gives the point on the ground.
    EXPECT_EQ(crates[0]->transform().position(), engine::Vector3(0, 200, 100));
    EXPECT_TRUE(c->paradropPos.empty());  // used and far points both gone
    EXPECT_LT(c->gameTimer, 1.0f);
    // The next is due 180 s later, but no candidate is left: no crate, the timer restarts.
    StepSeconds(181.0f);
    EXPECT_EQ(Events("airdrop").size(), 1u);
    // 181 s is one second more than the interval, so about that second is on the timer after the
    // restart.
    EXPECT_LT(c->gameTimer, 2.0f);
}

// Covers the winning end: the routine starts in the frame that sees one alive, waits, and opens
// the death panel a single time however long the count stays at one.
TEST_F(OfflineMatchLoopTest, TheEndRoutineRunsOnceAndOpensThePanels2SecondsAfterAliveOne) {
    ASSERT_NE(c, nullptr);
    c->GiwedUpeds();
    ctx->StepFrame();
    auto characters = ctx->FindObjectsOfType<game::CharacterControl>();
    ASSERT_EQ(characters.size(), 1u);
    // The controller looks at this character to decide whether the player is still living, so the
    // test hands it over directly.
    c->playingCharacter = characters[0];
    c->aliveCount = 2;
    StepSeconds(1.0f);
    EXPECT_TRUE(Events("end_routine").empty());
    c->aliveCount = 1;
    ctx->StepFrame();
    ASSERT_EQ(Events("end_routine").size(), 1u);
    EXPECT_FALSE(Hud()->deathPanel->activeSelf());
    // Stays just short of the 2 s delay; the next 0.2 s step crosses it.
    StepSeconds(1.9f);
    EXPECT_FALSE(Hud()->deathPanel->activeSelf());
    StepSeconds(0.2f);
    EXPECT_TRUE(Hud()->deathPanel->activeSelf());
    StepSeconds(5.0f);
    EXPECT_EQ(Events("end_routine").size(), 1u);
}

TEST_F(OfflineMatchLoopTest, NoEndRoutineWhenThePlayerIsDeadOrMissing) {
    ASSERT_NE(c, nullptr);
    c->aliveCount = 1;
    StepSeconds(1.0f);  // no character yet
    EXPECT_TRUE(Events("end_routine").empty());
    // Raised again before a character exists, so that the routine does not start while the player
    // is still alive and being set up.
    c->aliveCount = 2;
    c->GiwedUpeds();
    ctx->StepFrame();
    c->playingCharacter = ctx->FindObjectsOfType<game::CharacterControl>()[0];
    // Health and count change between two frames, so the controller does not see one alive
    // together with a healthy player.
    c->playingCharacter->health = 0;
    c->aliveCount = 1;
    // Longer than the 2 s delay, so a routine started by mistake would have opened the panel by
    // the last check.
    StepSeconds(3.0f);
    EXPECT_TRUE(Events("end_routine").empty());
    EXPECT_FALSE(Hud()->deathPanel->activeSelf());
}

TEST_F(OfflineMatchLoopTest, OnGetEnemyReusesTheFirstLiveDeadEnemyElseCopiesATemplate) {
    ASSERT_NE(c, nullptr);
    engine::GameObject& gone = ctx->CreateGameObject("Gone");
    engine::GameObject& pooled = ctx->CreateGameObject("Pooled");
    pooled.SetActive(false);
    // The destroyed enemy is put first, so the search has to step over an entry that no longer
    // exists to reach the usable one.
    c->dieEnemyList = {&gone, &pooled};
    ctx->Destroy(gone);
    ctx->StepFrame();
    engine::Quaternion turn = engine::Quaternion::Euler(0, 90, 0);
    EXPECT_EQ(c->OnGetEnemy({5, 0, 5}, turn), &pooled);
    EXPECT_TRUE(pooled.activeSelf());
    EXPECT_EQ(pooled.transform().position(), engine::Vector3(5, 0, 5));
    // Both entries are gone: the reused enemy because it is back in play, the destroyed one
    // because it was passed over.
    EXPECT_TRUE(c->dieEnemyList.empty());
    engine::GameObject* made = c->OnGetEnemy({1, 0, 1}, turn);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "TestEnemy");
    EXPECT_EQ(made->transform().position(), engine::Vector3(1, 0, 1));
    // With no pooled enemy and no template left the result is null, which callers have to expect.
    c->enemyPrefabs.clear();
    EXPECT_EQ(c->OnGetEnemy({1, 0, 1}, turn), nullptr);
}

TEST_F(OfflineMatchLoopTest, EachSaveButtonAddsTheResultOnceAndTheVideoDoublesOnce) {
    ASSERT_NE(c, nullptr);
    using engine::PlayerPrefs;
    PlayerPrefs::SetFloat("Money", 100);
    // The first video call turns 40 into 80. The second changes nothing and leaves a log line, so
    // a repeated message from the host does not pay again.
    c->getMoney = 40;
    c->SinedVideoDoubledok("");
    c->SinedVideoDoubledok("again");
    EXPECT_EQ(c->getMoney, 80);
    EXPECT_EQ(Hud()->jiangli->text, "+80");
    EXPECT_FALSE(Hud()->BtnMissionCompleted->gameObject().activeSelf());
    EXPECT_TRUE(ctx->Log().Contains("doubled already"));

    c->isFirst = true;
    c->killSource = 3;
    // Three presses in a row, over two different buttons, must count as one save.
    c->MeduiseShowed();
    c->MeduiseShowed();
    c->AgainDoGamed();
    // 100 stored plus the doubled 80 makes 180. The save sets getMoney back to 0 and clears
    // isFirst, so the later presses add no money and FirstCount stays at 1.
    EXPECT_EQ(PlayerPrefs::GetFloat("Money", 0), 180);
    EXPECT_EQ(PlayerPrefs::GetFloat("AllSource", 0), 80);
    EXPECT_EQ(PlayerPrefs::GetFloat("FirstCount", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("KillSource", 0), 3);
    EXPECT_EQ(c->getMoney, 0);
    EXPECT_FALSE(c->isFirst);
    // The buttons merely request a scene; the change happens when the next frame is stepped.
    ctx->StepFrame();
    EXPECT_EQ(ctx->ActiveScene().name, "LoadingScene");  // the last request stands
}

TEST_F(OfflineMatchLoopTest, PauseResumeAndTheMapButtons) {
    ASSERT_NE(c, nullptr);
    int paused = 0, resumed = 0;
    // The audio source is just the component that the subscriptions are tied to; nothing else of
    // it is used.
    auto& listener = ctx->CreateGameObject("Listener").AddComponent<engine::AudioSource>();
    c->pauseEvent.Subscribe(listener, [&] { ++paused; });
    c->goOnEvent.Subscribe(listener, [&] { ++resumed; });
    c->SidnSupedseut();
    // Pausing stops the time scale for the whole context, so resuming has to put it back to 1 or
    // the match would stand still.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(c->isPause);
    EXPECT_TRUE(Hud()->pausePanel->activeSelf());
    c->Readkeiutb();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(c->isPause);
    EXPECT_FALSE(Hud()->pausePanel->activeSelf());
    // One press raises its event once, and neither button raises the other's.
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(resumed, 1);

    engine::Camera* map = c->mapCamera.Get();
    ASSERT_NE(map, nullptr);
    c->MaoopOnChangedbtm();  // the marker canvas is hidden: to the big map
    EXPECT_EQ(map->orthographicSize, 3000.0f);
    EXPECT_EQ(map->transform().position(), engine::Vector3(-2053, 2727, 2916));
    EXPECT_TRUE(c->playerConvas->activeSelf());
    c->MaoopOnChangedbtm();  // and back
    // The same button switches both ways. It goes by the visibility of the marker canvas, so
    // hiding that canvas elsewhere would change what the next press does.
    EXPECT_EQ(map->orthographicSize, 800.0f);
    EXPECT_FALSE(c->playerConvas->activeSelf());

    // This button does its work by a message to the host, so the test looks at the last recorded
    // call and not at the scene.
    c->GsingelVCidasl();
    auto& calls = engine::HostBridge::Of(*ctx).Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().first, game::SendToAndroid::Instance().DoubleCoinBtn);
}

}  // namespace
