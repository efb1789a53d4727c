// The offline enemy on a flat test ground with a scripted player: the lock-on limiter, sight,
// the stuck watchdog, escape, late destinations, shots and their outcomes, reloads and death.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/base/Random.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/GameTypes.h"
#include "game/character/CharacterControl.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/opponents/enemies/Enemy.h"
#include "game/opponents/enemies/PlayerLocked.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "game/ui/language/Localization.h"
#include "tests/support/SceneHelpers.h"

namespace {

using game::Enemy;
using game::PlayerLocked;
using game::SingledModeContraled;
using json = nlohmann::json;

json Box(const std::string& name, const std::string& tag, engine::Vector3 at, engine::Vector3 size) {
    return {{"name", name},
            {"tag", tag},
            {"position", {at.x, at.y, at.z}},
            {"components", {{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}}}}};
}

// A 400 m ground, the circle at the origin, the HUD and the controller; the player stands at the
// origin with a lock limiter.
json EnemyScene() {
    return {
        {"objects",
         {{{"template", "UI/GameOnThePadPanel"}},
          Box("Ground", "Environment", {0, -0.5f, 0}, {400, 1, 400}),
          {{"name", "DuQuan"},
           {"components",
            {{{"type", "DuQuanTrigger"}, {"centerPoint", "DuQuan/Centre"}, {"edgePoint", "DuQuan/Edge"}}}},
           {"children", {{{"name", "Centre"}}, {{"name", "Edge"}, {"position", {1000, 0, 0}}}}}},
          {{"name", "Player"},
           {"tag", "Player"},
           {"components",
            {{{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.8}, {"center", {0, 0.9, 0}}},
             {{"type", "CharacterControl"}},
             {{"type", "PlayerLocked"}, {"maxLockByEnemy", 2}}}}},
          {{"name", "GameControl"},
           {"components",
            {{{"type", "SingledModeContraled"},
              {"duQuan", "DuQuan"},
              {"isLeave", true},
              {"enemyPrefabs", {"EnemyOffline/Enemy0"}},
              {"enemyDeathPrefabs", {"Test/DeathBody"}}}}}}}}};
}

class OfflineEnemyTest : public ::testing::Test {
  protected:
    OfflineEnemyTest() {
        game::RegisterGameTypes(registry);
        content = testsupport::LoadContentOrEmpty(BR_CONTENT_DIR);
        content->AddScene("MainScene_Offline", EnemyScene());
        content->AddTemplate("Test/DeathBody", {{"object", {{"name", "DeathBody"}}}});
        engine::ContextOptions options;
        options.seed = 3;
        options.content = content;
        ctx = std::make_unique<engine::Context>(registry, options);
        scope = std::make_unique<engine::ContextScope>(*ctx);
        ctx->Log().SetCapture(true);
        ctx->Trace().SetSink([this](const std::string& line) { trace.push_back(json::parse(line)); });
        EXPECT_TRUE(ctx->LoadSceneNow("MainScene_Offline")) << ctx->SceneError();
        c = SingledModeContraled::Instance().Get();
        player = testsupport::ObjectAt(*ctx, "Player")->GetComponent<game::CharacterControl>();
        c->playingCharacter = player;
        lock = PlayerLocked::_instance().Get();
        ctx->StepFrame();
        player->playerName = "Hero";  // after the character's own start
    }
    ~OfflineEnemyTest() override {
        scope.reset();
        ctx.reset();
    }

    // An armed enemy at `at` facing `facing` (degrees about the vertical axis; 180 faces the
    // origin from +z).
    Enemy* Spawn(engine::Vector3 at, float facing = 180.0f, bool arm = true) {
        engine::GameObject* o = c->OnGetEnemy(at, engine::Quaternion::Euler(0, facing, 0));
        EXPECT_NE(o, nullptr);
        Enemy* e = o ? o->GetComponent<Enemy>() : nullptr;
        EXPECT_NE(e, nullptr);
        if (e && arm) {
            e->SetWeaponOnActive(false);
            HoldGun(*e, "Rifle");
        }
        if (o) c->enemyList.push_back(o);
        return e;
    }
    // Puts that gun model in the enemy's hand (the draw is random).
    void HoldGun(Enemy& e, const std::string& model) {
        for (auto& gun : e.enemyWeapons) {
            gun->gameObject().SetActive(gun->name() == model);
            if (gun->name() == model) e.currWeapon = gun;
        }
    }
    std::vector<json> Events(const std::string& kind) const {
        std::vector<json> out;
        for (auto& e : trace)
            if (e.value("kind", "") == kind) out.push_back(e);
        return out;
    }
    std::vector<engine::GameObject*> Locked() {
        std::vector<engine::GameObject*> out;
        for (auto& r : lock->LockedEnemys) out.push_back(r.Get());
        return out;
    }
    void StepSeconds(float s) { ctx->StepFrames(static_cast<int>(s * 30.0f + 0.5f)); }

    engine::TypeRegistry registry;
    std::shared_ptr<engine::ContentLibrary> content;
    std::unique_ptr<engine::Context> ctx;
    std::unique_ptr<engine::ContextScope> scope;
    std::vector<json> trace;
    SingledModeContraled* c = nullptr;
    game::CharacterControl* player = nullptr;
    PlayerLocked* lock = nullptr;
};

TEST_F(OfflineEnemyTest, ArmedEnemiesSeeThePlayerAndTheLockListDecidesWhoAttacks) {
    ASSERT_NE(lock, nullptr);
    for (int max : {2, 3}) {
        SCOPED_TRACE("maxLockByEnemy " + std::to_string(max));
        lock->LockedEnemys.clear();
        lock->LockedByEnemy = 0;
        lock->maxLockByEnemy = max;
        std::vector<Enemy*> e;
        // Within attack distance, so that the first to lock is attacking when the last turns on it.
        for (int i = 0; i < 3; ++i) e.push_back(Spawn({float(i * 4 - 4), 0, 20}));
        ctx->StepFrames(3);
        // The first max got a lock in the order they asked; a third, refused while the list was
        // full, runs to a point behind itself.
        if (max == 2) {
            EXPECT_EQ(e[2]->m_state, EnemyState::Escape);
            EXPECT_NEAR(e[2]->v.z, 20 + (120 - e[2]->m_PlayerDistance + 10), 0.5f);
            EXPECT_FALSE(e[2]->isSendMsg);
        }
        // The last of the full list gave its lock back and turned on the first.
        Enemy* last = e[max - 1];
        EXPECT_EQ(last->m_state, EnemyState::AttackAI);
        ASSERT_EQ(Locked().size(), size_t(max - 1));
        EXPECT_EQ(Locked()[0], &e[0]->gameObject());
        EXPECT_EQ(e[0]->m_state, EnemyState::Attack);
        ctx->StepFrame();
        EXPECT_EQ(last->m_AITarget.Get(), &e[0]->transform());
        EXPECT_EQ(last->m_state, EnemyState::AttackAI);
        for (auto& l : Events("enemy_lock")) EXPECT_LE(l["locked"].get<int>(), max);
        for (Enemy* x : e) x->gameObject().SetActive(false);
        // Disabled enemies leave the list.
        EXPECT_TRUE(Locked().empty());
        trace.clear();
    }
}

TEST_F(OfflineEnemyTest, TheViewConeIsOpenBelow90DegreesOnly) {
    lock->maxLockByEnemy = 3;
    for (float angle : {89.9f, 90.0f}) {
        SCOPED_TRACE(angle);
        Enemy* e = Spawn({0, 0, 50});
        ctx->StepFrame();
        e->SetEnabled(false);  // driven by hand below
        lock->LockedEnemys.clear();
        e->isSendMsg = false;
        e->m_state = EnemyState::Move;
        e->m_PlayerDistance = 50;
        e->m_angle = angle;
        e->Move();
        EXPECT_EQ(e->m_state == EnemyState::Run, angle < 90.0f);
        EXPECT_EQ(lock->Holds(&e->gameObject()), angle < 90.0f);
        e->gameObject().SetActive(false);
    }
}

TEST_F(OfflineEnemyTest, AnEnemyStuckFor2SecondsChasesThePlayer) {
    // Out of sight and with no waypoints, its destination distance never changes.
    Enemy* e = Spawn({0, 0, 200}, 0);
    ctx->StepFrames(2);
    EXPECT_EQ(e->m_state, EnemyState::Move);
    StepSeconds(1.9f);
    EXPECT_TRUE(Events("enemy_state").empty());
    StepSeconds(0.3f);
    auto states = Events("enemy_state");
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states[0]["from"], "Move");
    EXPECT_EQ(states[0]["to"], "Run");
}

TEST_F(OfflineEnemyTest, EscapeEndsInRunAfter5SecondsOrInMoveOnArrival) {
    lock->maxLockByEnemy = 0;  // everyone is sent away
    // Near the edge of sight: the escape point is only (120 - 118 + 10) = 12 m behind it.
    Enemy* near = Spawn({0, 0, 118});
    // Far inside sight: 120 - 20 + 10 = 110 m behind, out of reach in 5 s at 8 m/s.
    Enemy* far = Spawn({30, 0, 20});
    ctx->StepFrames(2);
    EXPECT_EQ(near->m_state, EnemyState::Escape);
    EXPECT_EQ(far->m_state, EnemyState::Escape);
    StepSeconds(3.0f);
    EXPECT_EQ(near->m_state, EnemyState::Move);
    StepSeconds(2.1f);
    bool farRan = false;
    for (auto& s : Events("enemy_state"))
        if (s["enemy"] == far->TraceId() && s["from"] == "Escape" && s["to"] == "Run") farRan = true;
    EXPECT_TRUE(farRan);
}

TEST_F(OfflineEnemyTest, WithTenOrFewerAliveNewDestinationsLieToPlusXAndPlusZOfTheCircle) {
    Enemy* e = Spawn({0, 0, 200}, 0);
    ctx->StepFrame();
    c->duQuan->transform().SetPosition({5, 0, -5});
    c->aliveCount = 10;
    for (auto draw : std::vector<std::pair<int, int>>{{10, 10}, {229, 229}, {10, 229}}) {
        ctx->Random().ScriptInts({draw.first, draw.second});
        e->SetRangdomPath();
        EXPECT_EQ(e->m_PathSave, engine::Vector3(5.0f + draw.first, 0, -5.0f + draw.second));
        // Its distance is known at once, so the patrol does not draw again next frame.
        EXPECT_NEAR(e->m_PathDistance, engine::Vector3::Distance(e->m_PathSave, e->transform().position()),
                    1e-3f);
    }
    // Above 10 alive and with no waypoints there is no new destination.
    c->aliveCount = 11;
    engine::Vector3 before = e->m_PathSave;
    e->SetRangdomPath();
    EXPECT_EQ(e->m_PathSave, before);
}

TEST_F(OfflineEnemyTest, WaitingModeOnlyWalksItNeverShoots) {
    lock->maxLockByEnemy = 3;
    Enemy* e = Spawn({0, 0, 20});
    e->isWait = true;
    StepSeconds(5.0f);
    EXPECT_EQ(e->m_bullet, 0);
    EXPECT_TRUE(Events("enemy_shot").empty());
    EXPECT_TRUE(Locked().empty());
    EXPECT_EQ(e->HP(), 100.0f);
}

// A shot at something of each tag, with the hit roll 7 (miss) and 8 (hit).
TEST_F(OfflineEnemyTest, ShotOutcomesByTagAndRoll) {
    Enemy* e = Spawn({0, 0, 60}, 180);
    ctx->StepFrame();
    e->SetEnabled(false);
    struct Case {
        const char* tag;
        const char* target;
        int roll;
        bool hit;
        float damage;
    };
    const Case cases[] = {
        {"Player", "player", 7, false, 0}, {"Player", "player", 8, true, 20},
        {"bike", "bike", 8, true, 30},     {"bike", "bike", 7, false, 0},
        {"carDoor", "car", 8, true, 40},   {"Untagged", "other", 8, false, 0},
    };
    engine::Vector3 aim = e->m_RayPoint->position() + engine::Vector3{0, 0, -10};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.tag) + " roll " + std::to_string(k.roll));
        engine::GameObject& target = ctx->CreateGameObject("Target");
        target.SetTag(k.tag);
        target.transform().SetPosition(aim);
        target.AddComponent<engine::BoxCollider>().size = {2, 2, 0.5f};
        ctx->StepFrame();
        trace.clear();
        const int shots = e->m_bullet;
        const float health = player->health;
        e->nextFire = 0;
        ctx->Random().ScriptInts({1, k.roll});
        e->ShotRay(aim);
        auto shot = Events("enemy_shot");
        ASSERT_EQ(shot.size(), 1u);
        EXPECT_EQ(shot[0]["target"], k.target);
        EXPECT_EQ(shot[0]["hit"], k.hit);
        EXPECT_EQ(shot[0]["damage"], k.damage);
        EXPECT_EQ(e->m_bullet, shots + 1);
        EXPECT_EQ(player->health, health);  // the target was not this player's body
        ctx->Destroy(target);
    }
}

TEST_F(OfflineEnemyTest, OneShotPer1To2SecondsAndARayThatHitsNothingIsNotCounted) {
    Enemy* e = Spawn({0, 0, 60}, 180);
    ctx->StepFrame();
    e->SetEnabled(false);
    // Up into the open sky: nothing is hit, nothing counted.
    e->ShotRay(e->m_RayPoint->position() + engine::Vector3{0, 100, 0});
    EXPECT_EQ(e->m_bullet, 0);
    // At the ground: counted, then not again before the drawn interval is over.
    ctx->Random().ScriptInts({2});
    e->nextFire = 0;
    e->ShotRay({0, 0, 58});
    EXPECT_EQ(e->m_bullet, 1);
    EXPECT_EQ(e->hurtTime, 2.0f);
    StepSeconds(1.9f);
    e->ShotRay({0, 0, 58});
    EXPECT_EQ(e->m_bullet, 1);
    StepSeconds(0.2f);
    e->ShotRay({0, 0, 58});
    EXPECT_EQ(e->m_bullet, 2);
}

TEST_F(OfflineEnemyTest, AHitOnThePlayerIsDamage20FromThisEnemy) {
    Enemy* e = Spawn({0, 0, 20}, 180);
    ctx->StepFrame();
    e->SetEnabled(false);
    ctx->Random().ScriptInts({1, 8});
    e->nextFire = 0;
    trace.clear();
    e->ShotRay(player->transform().position() + engine::Vector3{0, 1, 0});
    auto shot = Events("enemy_shot");
    ASSERT_EQ(shot.size(), 1u);
    EXPECT_EQ(shot[0]["target"], "player");
    EXPECT_EQ(shot[0]["hit"], true);
    EXPECT_EQ(shot[0]["damage"], 20);
}

TEST_F(OfflineEnemyTest, ReloadsAfterAMagazineInAttackAfterMoreInAttackAIAndAfterEveryShotgunShot) {
    lock->maxLockByEnemy = 3;
    Enemy* e = Spawn({0, 0, 20});
    ctx->StepFrame();
    e->SetEnabled(false);
    ASSERT_TRUE(lock->Holds(&e->gameObject()) || (lock->AddLockedEnemy(&e->gameObject()), true));
    e->m_state = EnemyState::Attack;
    e->m_bullet = 5;
    e->Attack();
    EXPECT_FALSE(e->isReload);
    e->m_bullet = 6;
    e->Attack();
    EXPECT_TRUE(e->isReload);
    e->OnReload();  // the reload clip's end
    EXPECT_FALSE(e->isReload);
    EXPECT_EQ(e->m_bullet, 0);

    // AttackAI reloads only once more than a magazine was fired.
    Enemy* other = Spawn({3, 0, 20});
    ctx->StepFrame();
    other->SetEnabled(false);
    e->m_AITarget = &other->transform();
    e->m_state = EnemyState::AttackAI;
    other->m_state = EnemyState::Attack;
    lock->LockedEnemys.clear();
    e->m_bullet = 6;
    e->AttackAI();
    EXPECT_FALSE(e->isReload);
    e->m_bullet = 7;
    e->AttackAI();
    EXPECT_TRUE(e->isReload);
}

TEST_F(OfflineEnemyTest, TheReloadClipEndsTheReloadSoTheEnemyFiresAgain) {
    lock->maxLockByEnemy = 0;  // it is sent away and never shoots here
    Enemy* e = Spawn({0, 0, 20});
    ctx->StepFrame();
    e->m_bullet = 6;
    e->isReload = true;
    e->SetReload();
    StepSeconds(1.8f);
    EXPECT_TRUE(e->isReload);
    StepSeconds(0.4f);
    EXPECT_FALSE(e->isReload);
    EXPECT_EQ(e->m_bullet, 0);
}

TEST_F(OfflineEnemyTest, EachEnemyDiesOnceWithItsKillLineCreditAndBody) {
    lock->maxLockByEnemy = 3;
    c->aliveCount = 50;
    c->reportTimer = 12;
    Enemy* shot = Spawn({0, 0, 20});
    Enemy* smog = Spawn({5, 0, 20});
    Enemy* unarmed = Spawn({-5, 0, 20}, 180, false);
    ctx->StepFrames(2);
    ASSERT_TRUE(lock->Holds(&shot->gameObject()));

    shot->hurtTarget = &player->transform();
    shot->TakeDamage(60);
    shot->TakeDamage(60);
    shot->TakeDamage(60);
    smog->hurtTarget = &c->duQuan->transform();
    smog->TakeDamage(100);
    unarmed->TakeDamage(150);
    ctx->StepFrames(2);

    EXPECT_EQ(c->aliveCount, 47);
    EXPECT_LT(c->reportTimer, 0.1f);
    auto deaths = Events("enemy_death");
    ASSERT_EQ(deaths.size(), 3u);
    EXPECT_EQ(deaths[0]["cause"], "player");
    EXPECT_EQ(deaths[0]["credited"], true);
    EXPECT_EQ(deaths[0]["killer"], "Hero");
    EXPECT_EQ(deaths[0]["alive"], 49);
    EXPECT_EQ(deaths[1]["cause"], "circle");
    EXPECT_EQ(deaths[1]["credited"], false);
    EXPECT_NE(deaths[1]["killer"], "Hero");
    EXPECT_EQ(deaths[2]["box"], false);  // no gun, no box
    // Each death line says where the enemy fell (the map draws it there).
    for (size_t i = 0; i < 3; ++i) {
        const engine::Vector3 at = std::vector<Enemy*>{shot, smog, unarmed}[i]->transform().position();
        ASSERT_EQ(deaths[i]["pos"].size(), 3u) << i;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(deaths[i]["pos"][k].get<float>(), at[k], 1e-3f) << i;
    }
    EXPECT_FALSE(lock->Holds(&shot->gameObject()));
    for (Enemy* e : {shot, smog, unarmed}) EXPECT_FALSE(e->gameObject().activeSelf());
    EXPECT_EQ(c->dieEnemyList.size(), 3u);
    EXPECT_TRUE(c->enemyList.empty());
    int bodies = 0;
    for (auto* o : ctx->RootObjects())
        if (o->name() == "DeathBody") ++bodies;
    EXPECT_EQ(bodies, 3);
}

TEST_F(OfflineEnemyTest, AReusedEnemyFiresAgainAndReleasesItsLockOnDeath) {
    lock->maxLockByEnemy = 3;
    Enemy* e = Spawn({0, 0, 20});
    ctx->StepFrames(2);
    e->isReload = true;  // died in the middle of a reload
    e->m_bullet = 4;
    e->TakeDamage(100);
    ctx->StepFrame();
    ASSERT_FALSE(e->gameObject().activeSelf());
    ASSERT_EQ(c->dieEnemyList.size(), 1u);

    Enemy* again = Spawn({0, 0, 25});
    ASSERT_EQ(again, e);
    EXPECT_FALSE(e->isReload);
    EXPECT_FALSE(e->isDeath);
    EXPECT_EQ(e->m_bullet, 0);
    EXPECT_EQ(e->HP(), 100.0f);
    StepSeconds(3.0f);
    EXPECT_TRUE(lock->Holds(&e->gameObject()));
    EXPECT_GT(e->m_bullet, 0);  // it fires
    e->TakeDamage(100);
    ctx->StepFrame();
    EXPECT_TRUE(lock->LockedEnemys.empty());
}

}  // namespace

namespace {

TEST_F(OfflineEnemyTest, OutsideTheCircleAnEnemyLoses5ASecondAndTheCircleIsNamedForItsDeath) {
    testsupport::ObjectAt(*ctx, "DuQuan/Edge")->transform().SetPosition({30, 0, 0});  // radius 30
    lock->maxLockByEnemy = 0;
    Enemy* outside = Spawn({0, 0, 60}, 0);
    Enemy* waiting = Spawn({60, 0, 0}, 0);
    waiting->isWait = true;
    Enemy* inside = Spawn({0, 0, 20}, 0);
    StepSeconds(4.1f);
    EXPECT_TRUE(outside->IsPoisoning);
    EXPECT_EQ(outside->HP(), 80.0f);
    EXPECT_EQ(waiting->HP(), 100.0f);  // the waiting mode takes no poison
    EXPECT_EQ(inside->HP(), 100.0f);
    StepSeconds(16.5f);
    EXPECT_FALSE(outside->gameObject().activeSelf());
    auto deaths = Events("enemy_death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["cause"], "circle");
    EXPECT_EQ(deaths[0]["credited"], false);
    // The kill line names the circle by the localised "Smog" (the key itself without a table).
    auto* local = game::GameOnThePadPanel::Instance()->killReport->GetComponent<game::Localization>();
    ASSERT_NE(local, nullptr);
    std::string smog = local->GetText("Smog");
    EXPECT_EQ(deaths[0]["killer"], smog.empty() ? "Smog" : smog);
}

}  // namespace
