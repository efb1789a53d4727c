// The shipped offline match from the jump to its end: the player stands in the final zone of the
// drawn centre and the test kills every enemy it meets; the alive count falls one at a time to
// 1, then the end routine runs once and opens the end panels 2 s later.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameTypes.h"
#include "game/character/CharacterControl.h"
#include "game/flow/circle/DuQuanPos.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/opponents/enemies/Enemy.h"
#include "game/opponents/enemies/EnemyCreatTriggerOffline.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "tests/support/SceneHelpers.h"

namespace {

using game::SingledModeContraled;
using json = nlohmann::json;

TEST(OfflineWholeMatch, KillingEveryEnemyMetReachesOneAliveAndTheEndPanels) {
    // Declared before the context: its teardown still traces (death bodies removed, for one), and
    // the sink writes into this list.
    std::vector<json> trace;
    engine::TypeRegistry registry;
    game::RegisterGameTypes(registry);
    engine::ContextOptions options;
    options.seed = 4;
    options.content = testsupport::LoadContentOrEmpty(BR_CONTENT_DIR);
    engine::Context ctx(registry, options);
    engine::ContextScope scope(ctx);
    ctx.Trace().SetSink([&](const std::string& line) { trace.push_back(json::parse(line)); });
    auto events = [&](const std::string& kind) {
        std::vector<json> out;
        for (auto& e : trace)
            if (e.value("kind", "") == kind) out.push_back(e);
        return out;
    };

    ASSERT_TRUE(ctx.LoadSceneNow("MainScene_Offline")) << ctx.SceneError();
    ctx.StepFrame();
    SingledModeContraled* c = SingledModeContraled::Instance().Get();
    ASSERT_NE(c, nullptr);
    c->GiwedUpeds();
    ctx.StepFrame();
    auto characters = ctx.FindObjectsOfType<game::CharacterControl>();
    ASSERT_EQ(characters.size(), 1u);
    game::CharacterControl* player = characters[0];
    c->playingCharacter = player;
    // The zones see the character by its collider; a template without one gets a body here.
    if (!player->GetComponent<engine::Collider>()) {
        player->gameObject().AddComponent<engine::CapsuleCollider>();
        player->gameObject().AddComponent<engine::Rigidbody>().isKinematic = true;
    }

    // Landed in the final zone, late in the match.
    engine::Transform* centre = c->duQuanPos[static_cast<size_t>(c->randomDuQuan)].Get();
    auto* link = centre->gameObject().GetComponent<game::DuQuanPos>();
    ASSERT_TRUE(link && link->enemyCreatTriggerOffline);
    EXPECT_EQ(c->triggerID, static_cast<float>(link->enemyCreatTriggerOffline->triggerID));
    const engine::Vector3 stand = centre->position() + engine::Vector3{0, 1, 0};
    c->isBegin = true;
    c->AliveCount(12);

    int frames = 0;
    for (; frames < 30 * 600 && !c->EndRoutineStarted(); ++frames) {
        player->transform().SetPosition(stand);
        player->health = 100;  // the test's player survives anything
        for (auto& ref : std::vector<engine::Ref<engine::GameObject>>(c->enemyList)) {
            game::Enemy* e = ref ? ref->GetComponent<game::Enemy>() : nullptr;
            if (!e || !ref->activeInHierarchy() || e->HP() <= 0) continue;
            e->hurtTarget = &player->transform();
            e->TakeDamage(1000);
        }
        ctx.StepFrame();
    }
    ASSERT_TRUE(c->EndRoutineStarted()) << "alive " << c->AliveCount() << " after " << frames << " frames";
    EXPECT_EQ(c->AliveCount(), 1.0f);

    // Every change of the count was a step of one, by an enemy's death or an invented kill.
    std::vector<float> shown;
    for (auto& e : events("hud"))
        if (e.value("widget", "") == "aliveText") shown.push_back(std::stof(e.value("text", "0")));
    ASSERT_GE(shown.size(), 2u);
    for (size_t i = 1; i < shown.size(); ++i) {
        if (shown[i] != 12) {
            EXPECT_EQ(shown[i - 1] - shown[i], 1.0f) << "at " << i;
        }
    }
    EXPECT_EQ(events("enemy_death").size() + events("invented_kill").size(), 11u);
    for (auto& k : events("invented_kill")) EXPECT_GE(k["alive"].get<float>(), 9.0f);
    // The final zone spawned once below 10, and enemies were credited to the player.
    int finalWaves = 0;
    for (auto& w : events("zone_wave"))
        if (w["band"] == "final") ++finalWaves;
    EXPECT_EQ(finalWaves, 1);
    for (auto& d : events("enemy_death")) EXPECT_EQ(d["cause"], "player");

    game::GameOnThePadPanel* hud = game::GameOnThePadPanel::Instance().Get();
    ASSERT_NE(hud, nullptr);
    ctx.StepFrames(55);
    EXPECT_FALSE(hud->deathPanel->activeSelf());
    ctx.StepFrames(10);
    EXPECT_TRUE(hud->deathPanel->activeSelf());
    auto routines = events("end_routine");
    ASSERT_EQ(routines.size(), 1u);
    // The last one standing gets the winner's panel, 2 s after the end routine began.
    auto ends = events("match_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["caption"], "Winner");
    EXPECT_EQ(ends[0]["winner"], true);
    EXPECT_EQ(ends[0]["rank"], 1);
    EXPECT_NEAR(ends[0]["t"].get<double>() - routines[0]["t"].get<double>(), 2.0, 0.04);
}

}  // namespace
