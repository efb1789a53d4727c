// Offline spawn zones on a small test ground: the wave bands, the fill limits, entry and exit on
// foot and under a parachute, the final zone, and paratroopers that land in a zone.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "game/GameTypes.h"
#include "game/character/CharacterControl.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/opponents/enemies/DownCreatOffline.h"
#include "game/opponents/enemies/Enemy.h"
#include "game/opponents/enemies/EnemyCreatTriggerOffline.h"
#include "tests/support/SceneHelpers.h"

namespace {

using game::EnemyCreatTriggerOffline;
using game::SingledModeContraled;
using json = nlohmann::json;

// nlohmann reads a braced list whose elements are all pairs starting with a string as an object,
// so this becomes an object with two keys, while the three plain floats become an array.
json Point(const std::string& name, float x, float y, float z) {
    return {{"name", name}, {"position", {x, y, z}}};
}

// A zone of 5 spawn points (id 2) around (0, 0, 0), its waypoints and props; a second zone
// (id 3) far away; the player standing outside both.
json ZoneScene() {
    // The spawn points are given relative to the zone, so both zones share the same numbers. With
    // the zone at height 10, a point at -9.5 ends up at 0.5, just above the ground, whose top is
    // at 0. The 40 x 20 x 40 box covers x - 20 to x + 20 and heights 0 to 20.
    auto zone = [](int id, float x) {
        json points = json::array();
        for (int k = 0; k < 5; ++k)
            points.push_back(Point("SpawnPos" + std::to_string(k), float(k * 3 - 6), -9.5f, 5));
        return json{{"name", "Zone" + std::to_string(id)},
                    {"position", {x, 10, 0}},
                    {"components",
                     {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {40, 20, 40}}},
                      {{"type", "EnemyCreatTriggerOffline"},
                       {"triggerID", id},
                       {"path", "Paths" + std::to_string(id)},
                       {"gameProps", "Props" + std::to_string(id)}}}},
                    {"children", points}};
    };
    // The group has no position of its own, so its waypoints carry the zone's x themselves, unlike
    // the spawn points above. For zone 3 they stand at x = 145 and x = 155, inside its box.
    auto paths = [](int id, float x) {
        return json{{"name", "Paths" + std::to_string(id)},
                    {"components", {{{"type", "Paths"}}}},
                    {"children", {Point("P0", x - 5, 0, -5), Point("P1", x + 5, 0, 5)}}};
    };
    // A zone finds its waypoints and props by the names given in "path" and "gameProps", so these
    // must match the objects listed here. The props start inactive, which lets the entry test tell
    // that the zone switched them on. The player starts at z = -60, 40 units short of zone 2's
    // edge at z = -20.
    return {{"objects",
             {{{"template", "UI/GameOnThePadPanel"}},
              {{"name", "Ground"},
               {"position", {0, -0.5, 0}},
               {"components", {{{"type", "BoxCollider"}, {"size", {400, 1, 400}}}}}},
              zone(2, 0),
              zone(3, 150),
              paths(2, 0),
              paths(3, 150),
              {{"name", "Props2"}, {"active", false}},
              {{"name", "Props3"}, {"active", false}},
              {{"name", "Player"},
               {"tag", "Player"},
               {"position", {0, 0, -60}},
               {"components",
                {{{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.8}, {"center", {0, 0.9, 0}}},
                 {{"type", "Rigidbody"}, {"isKinematic", true}},
                 {{"type", "CharacterControl"}}}},
               {"children", {{{"name", "Parachute"}, {"active", false}}}}},
              {{"name", "GameControl"},
               {"components",
                {{{"type", "SingledModeContraled"},
                  {"enemyPrefabs", {"EnemyOffline/Enemy0"}},
                  {"downPlayerPrefabs", {"EnemyOffline/Body0"}}}}}}}}};
}

// Each test gets its own context with a fixed seed and the same two zones. Tests either move the
// player through a trigger and step frames, or set a zone's flags and call it directly, then read
// the zone's lists and the trace events parsed as JSON.
class OfflineSpawnZoneTest : public ::testing::Test {
  protected:
    OfflineSpawnZoneTest() {
        game::RegisterGameTypes(registry);
        content = testsupport::LoadContentOrEmpty(BR_CONTENT_DIR);
        // The scene has to be in the content library before it can be loaded by name below.
        content->AddScene("MainScene_Offline", ZoneScene());
        engine::ContextOptions options;
        options.seed = 5;
        options.content = content;
        ctx = std::make_unique<engine::Context>(registry, options);
        scope = std::make_unique<engine::ContextScope>(*ctx);
        ctx->Log().SetCapture(true);
        // The sink is in place before the scene loads, so events from the load and the first frame
        // are kept as well. Each line must be valid JSON, because parse throws on anything else.
        ctx->Trace().SetSink([this](const std::string& line) { trace.push_back(json::parse(line)); });
        // The ASSERT macros need a function that returns void, so a constructor can only report a
        // failed load with EXPECT.
        EXPECT_TRUE(ctx->LoadSceneNow("MainScene_Offline")) << ctx->SceneError();
        c = SingledModeContraled::Instance().Get();
        player = testsupport::ObjectAt(*ctx, "Player")->GetComponent<game::CharacterControl>();
        // The scene data does not link the parachute or the playing character, so both are wired
        // by hand before the first frame.
        player->parachuteTemp = testsupport::ObjectAt(*ctx, "Player/Parachute");
        c->playingCharacter = player;
        zone = testsupport::ObjectAt(*ctx, "Zone2")->GetComponent<EnemyCreatTriggerOffline>();
        other = testsupport::ObjectAt(*ctx, "Zone3")->GetComponent<EnemyCreatTriggerOffline>();
        ctx->StepFrame();
    }
    // The scope refers to the context and goes first. The context goes before the members are
    // destroyed, because its trace sink writes into the trace vector, which would otherwise be
    // destroyed ahead of it.
    ~OfflineSpawnZoneTest() override {
        scope.reset();
        ctx.reset();
    }

    // Returns copies in the order they were traced. An entry without a "kind" reads as an empty
    // string and is skipped. Tests clear the trace to count only what follows.
    std::vector<json> Events(const std::string& kind) const {
        std::vector<json> out;
        for (auto& e : trace)
            if (e.value("kind", "") == kind) out.push_back(e);
        return out;
    }
    // Two frames let the triggers notice the new place, yet last only about 0.07 s, so a spawn
    // delayed by half a second is still pending on return.
    void MovePlayer(engine::Vector3 p) {
        player->transform().SetPosition(p);
        ctx->StepFrames(2);
    }
    // Adding 0.5 rounds to the nearest frame at 30 per second: 0.6 s gives 18 frames and 14.5 s
    // gives 435. A plain cast could lose a frame when the product falls just under a whole number.
    void StepSeconds(float s) { ctx->StepFrames(static_cast<int>(s * 30.0f + 0.5f)); }
    // The list can still hold references to enemies that are destroyed or switched off, so its
    // size alone would not show that they are present.
    size_t LiveZoneEnemies(EnemyCreatTriggerOffline* z) {
        size_t n = 0;
        for (auto& e : z->enemyList)
            if (e && e->activeInHierarchy()) ++n;
        return n;
    }

    engine::TypeRegistry registry;
    std::shared_ptr<engine::ContentLibrary> content;
    std::unique_ptr<engine::Context> ctx;
    std::unique_ptr<engine::ContextScope> scope;
    std::vector<json> trace;
    // These point into the loaded scene and are valid only while the context lives and the objects
    // exist.
    SingledModeContraled* c = nullptr;
    game::CharacterControl* player = nullptr;
    EnemyCreatTriggerOffline* zone = nullptr;
    EnemyCreatTriggerOffline* other = nullptr;
};

TEST_F(OfflineSpawnZoneTest, EachBandSpawnsOnceWhileTheCountFallsThroughIt) {
    ASSERT_NE(zone, nullptr);
    zone->normalEnter = true;
    std::vector<json> bands;
    // Eight counts must give only four waves: 79 falls in the 80 band, 50, 40 and 25 open their
    // own, and 74, 44, 34 and 20 add nothing. The zone is called directly, so no player or frame
    // timing is involved.
    for (float alive : {79, 74, 50, 44, 40, 34, 25, 20}) {
        c->aliveCount = alive;
        zone->CheckAICreate();
    }
    for (auto& w : Events("zone_wave")) bands.push_back(w["band"]);
    EXPECT_EQ(bands, (std::vector<json>{80, 50, 40, 25}));
    // A dormant zone spawns in no band.
    trace.clear();
    // The count of 79 opened a wave in the loop above. With normalEnter off it must not, even with
    // aliveCountCreate back at false.
    zone->normalEnter = false;
    zone->aliveCountCreate = false;
    c->aliveCount = 79;
    zone->CheckAICreate();
    EXPECT_TRUE(Events("zone_wave").empty());
}

TEST_F(OfflineSpawnZoneTest, EntryOnFootFillsTheSpawnPointsHalfASecondLaterAndLeavingClearsThem) {
    ASSERT_NE(zone, nullptr);
    c->aliveCount = 80;
    MovePlayer({0, 0, 0});
    EXPECT_TRUE(zone->normalEnter);
    EXPECT_TRUE(zone->path->activeSelf());
    EXPECT_TRUE(zone->gameProps->activeSelf());
    EXPECT_FALSE(other->normalEnter);
    EXPECT_EQ(zone->enemyList.size(), 0u);
    StepSeconds(0.6f);
    // The entry's fill and the 80 band's both ran: the zone never holds more than its 5 points.
    StepSeconds(1.0f);
    EXPECT_EQ(zone->enemyList.size(), 5u);
    EXPECT_EQ(c->enemyList.size(), 5u);
    // A direct call on a full zone must add nothing, since all 5 points are taken.
    zone->CreatEnemy();
    EXPECT_EQ(zone->enemyList.size(), 5u);
    auto spawns = Events("enemy_spawn");
    ASSERT_EQ(spawns.size(), 5u);
    EXPECT_EQ(spawns[0]["zone"], 2);
    // The fifth event reports 5 present, so the number includes the enemy just spawned.
    EXPECT_EQ(spawns[4]["present"], 5);
    // Its enemies patrol the zone's waypoints.
    game::Enemy* e = zone->enemyList[0]->GetComponent<game::Enemy>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_Paths.size(), 2u);
    EXPECT_EQ(e->enemyCreate.Get(), zone);

    MovePlayer({0, 0, -60});
    EXPECT_FALSE(zone->normalEnter);
    EXPECT_FALSE(zone->path->activeSelf());
    EXPECT_TRUE(zone->enemyList.empty());
    EXPECT_TRUE(c->enemyList.empty());
    EXPECT_EQ(c->dieEnemyList.size(), 5u);  // kept for reuse
    // Clearing a zone takes its enemies off the field without counting them as dead, so the count
    // stays at 80.
    EXPECT_EQ(c->aliveCount, 80);
    auto active = Events("zone_active");
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[0]["active"], true);
    EXPECT_EQ(active[1]["active"], false);

    // Coming back reuses the pooled enemies.
    trace.clear();
    MovePlayer({0, 0, 0});
    StepSeconds(0.6f);
    EXPECT_EQ(zone->enemyList.size(), 5u);
    for (auto& s : Events("enemy_spawn")) EXPECT_EQ(s["reused"], true);
    // An empty pool shows that all five came back, with none left behind.
    EXPECT_TRUE(c->dieEnemyList.empty());
}

TEST_F(OfflineSpawnZoneTest, AFillNeverRaisesTheEnemiesPresentAboveAliveMinusOne) {
    c->aliveCount = 4;  // at most 3 other combatants may be present
    zone->normalEnter = true;
    zone->CreatEnemy();
    EXPECT_EQ(zone->enemyList.size(), 3u);
    // The limit counts the enemies of both zones together: 4 alive allows 3, zone 2 already holds
    // 3, and nothing is left for zone 3.
    other->normalEnter = true;
    other->CreatEnemy();
    EXPECT_EQ(other->enemyList.size(), 0u);
    EXPECT_EQ(c->enemyList.size(), 3u);
}

TEST_F(OfflineSpawnZoneTest, UnderAParachuteEntryActivatesWithoutSpawning) {
    c->aliveCount = 60;
    player->parachuteTemp->SetActive(true);
    MovePlayer({0, 0, 0});
    EXPECT_TRUE(zone->normalEnter);
    StepSeconds(1.0f);
    // Only the 60 alive band is due, and it belongs to (80, 75]: nothing spawns.
    EXPECT_TRUE(zone->enemyList.empty());
    // The next band spawns as usual.
    c->aliveCount = 50;
    // The zone has to notice the new count during its own frames, since nothing here calls
    // CheckAICreate.
    StepSeconds(1.1f);
    EXPECT_EQ(zone->enemyList.size(), 5u);
}

TEST_F(OfflineSpawnZoneTest, TheFinalZoneSpawnsOnceBelowTenAndKeepsItsEnemiesWhenLeft) {
    // Matching the controller's triggerID to zone 2 makes it the final zone. At 9 alive up to 8
    // enemies may be present, so all 5 points can be filled.
    c->triggerID = 2;
    c->aliveCount = 9;
    MovePlayer({0, 0, 0});
    EXPECT_TRUE(zone->isEnter);
    EXPECT_TRUE(zone->isCreat);
    StepSeconds(1.0f);
    EXPECT_EQ(zone->enemyList.size(), 5u);
    auto waves = Events("zone_wave");
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_EQ(waves[0]["band"], "final");
    MovePlayer({0, 0, -60});
    EXPECT_FALSE(zone->isEnter);
    EXPECT_EQ(LiveZoneEnemies(zone), 5u);
    // The other zone never spawns at 9.
    MovePlayer({150, 0, 0});
    StepSeconds(1.0f);
    EXPECT_TRUE(other->enemyList.empty());
    // The player stands inside zone 3 here, and it still must not become active.
    EXPECT_FALSE(other->normalEnter);
}

TEST_F(OfflineSpawnZoneTest, APlainZoneIsClearedWhenLeftEvenBelowTen) {
    // The controller's triggerID is not set to 2 here, so zone 2 is an ordinary zone. It is filled
    // at 12 alive and the count drops to 9 only before the player leaves, which isolates the
    // clearing rule.
    c->aliveCount = 12;
    MovePlayer({0, 0, 0});
    zone->CreatEnemy();
    ASSERT_EQ(zone->enemyList.size(), 5u);
    c->aliveCount = 9;
    MovePlayer({0, 0, -60});
    EXPECT_TRUE(zone->enemyList.empty());
}

TEST_F(OfflineSpawnZoneTest, AParatrooperLandingInAnActiveZoneBecomesAnEnemyArmed8SecondsLater) {
    c->aliveCount = 70;
    MovePlayer({0, 0, 0});
    engine::GameObject* landing = testsupport::ObjectAt(*ctx, "Paths2/P0");
    engine::GameObject* elsewhere = testsupport::ObjectAt(*ctx, "Paths3/P1");
    // Drops a body from 30 units above a waypoint and makes that waypoint its target. P0 of zone 2
    // lies at (-5, 0, -5) and P1 of zone 3 at (155, 0, 5), so each landing is inside its zone's
    // box.
    auto drop = [&](engine::GameObject* at) {
        engine::GameObject* body =
            ctx->Instantiate("EnemyOffline/Body0", at->transform().position() + engine::Vector3{0, 30, 0});
        auto* down = body->GetComponent<game::DownCreatOffline>();
        down->moveTo = &at->transform();
        down->index = 0;
        return body;
    };
    drop(landing);
    drop(elsewhere);  // lands in the dormant zone 3: held, never converted
    // This must be long enough for both bodies to land, but end less than 8 s after the
    // conversion, or the check for a still unarmed enemy would come too late.
    StepSeconds(14.5f);
    auto lands = Events("paratrooper_land");
    ASSERT_EQ(lands.size(), 2u);
    std::vector<json> zones{lands[0]["zone"], lands[1]["zone"]};
    EXPECT_THAT(zones, ::testing::UnorderedElementsAre(2, 3));
    std::vector<json> converted;
    // Indexing a JSON object with a missing key yields null, which is not equal to true, so spawns
    // without the flag are passed over.
    for (auto& s : Events("enemy_spawn"))
        if (s["paratrooper"] == true) converted.push_back(s);
    ASSERT_EQ(converted.size(), 1u);
    EXPECT_EQ(converted[0]["zone"], 2);
    EXPECT_TRUE(other->hasCreated);
    EXPECT_FALSE(zone->hasCreated);
    // The entry has already filled the zone, so the converted enemy is looked for at the end of
    // the list.
    engine::GameObject* enemy = zone->enemyList.back().Get();
    ASSERT_NE(enemy, nullptr);
    EXPECT_NEAR(enemy->transform().position().x, landing->transform().position().x, 0.5f);
    game::Enemy* e = enemy->GetComponent<game::Enemy>();
    // Armed 8 s after it became an enemy, not before.
    const double armAt = converted[0]["t"].get<double>() + 8.0;
    // Stops 0.1 s before the arming time, and the 0.2 s step below then crosses it. The 600 bounds
    // the wait.
    ctx->StepUntil([&] { return ctx->Time().time >= armAt - 0.1; }, 600);
    EXPECT_EQ(e->m_weaponIndex, 0);
    StepSeconds(0.2f);
    EXPECT_NE(e->m_weaponIndex, 0);
}

}  // namespace
