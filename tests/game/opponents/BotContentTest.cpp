// The shipped bot and paratrooper templates: what the bot's code finds on them.
#include <cmath>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "game/GameTypes.h"
#include "game/character/weapons/firing/ComPonentControl.h"
#include "game/opponents/AIMotor.h"
#include "game/opponents/bots/AIHead.h"
#include "game/opponents/guns/EnemyAudio.h"
#include "game/opponents/guns/EnemyWeapon.h"
#include "game/opponents/paratroopers/DownCreat.h"
#include "game/opponents/paths/AIWayPaths.h"
#include "net/NetworkView.h"
#include "tests/support/SceneHelpers.h"
#include "tests/support/TestWorld.h"

namespace {

// Places each bot template in one shared context and checks the components, names and numbers
// found on it, then does the same more briefly for the paratrooper bodies. ASSERT guards pointers
// and sizes that later lines rely on. EXPECT covers the rest, so one run can report several
// mismatches, with the path or gun name in most messages.
TEST(BotContentTest, BotTemplatesCarryWhatTheBotFinds) {
    testsupport::TestWorld world(game::RegisterGameTypes, testsupport::LoadContentOrEmpty(BR_CONTENT_DIR));
    engine::Context& ctx = world.AddContext();
    const char* guns[] = {"remmington", "Sniper", "Pistol", "Rifle"};
    // Runs parallel to guns: slot g of the bot's weaponModels must hold the object named guns[g],
    // and GunModelOf(types[g]) must give g back. Weapon type 5, for example, maps to slot 3, the
    // "Rifle". Types are not contiguous, so a type can't be used as a slot index directly.
    const int types[] = {1, 2, 3, 5};
    for (int k = 0; k < 3; ++k) {
        const std::string path = "EnemyPrefabs/Enemy" + std::to_string(k);
        engine::GameObject* go = ctx.Instantiate(path);
        ASSERT_NE(go, nullptr) << path;
        EXPECT_EQ(go->name(), "Enemy" + std::to_string(k));
        EXPECT_EQ(go->tag(), "Enemy") << path;
        EXPECT_NE(go->GetComponent<engine::CapsuleCollider>(), nullptr) << path;
        auto* agent = go->GetComponent<engine::NavMeshAgent>();
        ASSERT_NE(agent, nullptr) << path;
        EXPECT_FLOAT_EQ(agent->speed, 6.0f) << path;
        auto* view = go->GetComponent<net::NetworkView>();
        ASSERT_NE(view, nullptr) << path;
        EXPECT_TRUE(view->observeTransform) << path;
        EXPECT_LE(view->sendRate, 10.0f) << path << ": a room full of bots must stay under the peer rate";
        auto* bot = go->GetComponent<game::AIMotor>();
        ASSERT_NE(bot, nullptr) << path;
        EXPECT_EQ(bot->ModelID, k) << path;
        EXPECT_TRUE(bot->shootPoint) << path;
        ASSERT_TRUE(bot->wayPaths) << path;
        EXPECT_EQ(bot->wayPaths->gameObject().name(), "WayPaths");
        // Counted separately because the checks inside the loop would pass unnoticed if wayPaths
        // had no children. Distances use local positions, so the 20 m ring is measured from the
        // WayPaths object and doesn't depend on where the bot stands.
        int ring = 0;
        for (engine::Transform* p : bot->wayPaths->transform().children()) {
            EXPECT_EQ(p->gameObject().name(), "WayPath");
            EXPECT_NEAR(engine::Vector3::Distance(p->localPosition(), {0, 0, 0}), 20.0f, 0.01f);
            ++ring;
        }
        EXPECT_EQ(ring, 8) << path;
        auto heads = go->GetComponentsInChildren<game::AIHead>(true);
        ASSERT_EQ(heads.size(), 1u) << path;
        EXPECT_EQ(heads[0]->gameObject().tag(), "Head");
        EXPECT_NE(heads[0]->GetComponent<engine::Collider>(), nullptr);
        EXPECT_EQ(go->GetComponentsInChildren<game::EnemyAudio>(true).size(), 1u) << path;
        // Must stop the test on a wrong size, since the loop below indexes slots 0 to 3.
        ASSERT_EQ(bot->weaponModels.size(), 4u) << path;
        for (int g = 0; g < 4; ++g) {
            game::EnemyWeapon* gun = bot->weaponModels[static_cast<size_t>(g)].Get();
            ASSERT_NE(gun, nullptr) << path << " gun " << g;
            EXPECT_EQ(gun->gameObject().name(), guns[g]);
            EXPECT_EQ(game::AIWeapon::GunModelOf(types[g]), g);
            EXPECT_NE(gun->GetComponent<engine::AudioSource>(), nullptr) << guns[g];
            EXPECT_NE(gun->gameObject().GetComponentInChildren<game::ComPonentControl>(true), nullptr)
                << guns[g];
            EXPECT_FALSE(gun->gameObject().activeSelf()) << guns[g] << ": no gun shows before arming";
        }
        // The bot is removed and a frame is run before the next template is placed, so the three
        // are checked one after another.
        ctx.Destroy(*go);
        ctx.StepFrame();
    }
    for (int k = 0; k < 3; ++k) {
        const std::string path = "PlayerRandomAniPrefabs/Para" + std::to_string(k);
        engine::GameObject* go = ctx.Instantiate(path);
        ASSERT_NE(go, nullptr) << path;
        EXPECT_NE(go->GetComponent<game::DownCreat>(), nullptr) << path;
        auto* view = go->GetComponent<net::NetworkView>();
        ASSERT_NE(view, nullptr) << path;
        EXPECT_TRUE(view->observeTransform) << path;
    }
}

// Reads the animator's JSON directly, without a context. Event names from all clips go into one
// set, so the test shows that some clip raises an event, not which one.
TEST(BotContentTest, TheBotAnimatorRaisesStepsAndReloadsButNeverAShot) {
    std::ifstream in(std::string(BR_CONTENT_DIR) + "/animators/Bot.json");
    ASSERT_TRUE(in);
    nlohmann::json controller = nlohmann::json::parse(in);
    std::set<std::string> events;
    // A clip without an "events" key counts as having none.
    for (auto& clip : controller["clips"])
        for (auto& e : clip.value("events", nlohmann::json::array()))
            events.insert(e["function"].get<std::string>());
    EXPECT_TRUE(events.count("StepAudio"));
    EXPECT_TRUE(events.count("ReloadAudio"));
    // EnemyAudio::AttackMotion spends a round on the owner's copy, as BotSoundTest shows, so a
    // clip raising it would fire shots from the animation itself.
    EXPECT_FALSE(events.count("AttackMotion"));
    std::set<std::string> parameters;
    for (auto& p : controller["parameters"]) parameters.insert(p["name"].get<std::string>());
    // Only these four parameters are required; further ones in the file don't fail the test.
    for (const char* p : {"Speed", "WeaponType", "ReloadWeapon", "SGSReload"})
        EXPECT_TRUE(parameters.count(p)) << p;
}

}  // namespace
