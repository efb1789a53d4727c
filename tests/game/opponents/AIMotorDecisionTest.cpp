// The bot's decisions on a copy that decides (no room): the gun's magazine over real frames, the
// shot's gates by temperament and by what the ray hits, turning on an attacker, flight, sight,
// the target sweep and the escape from two attackers.
#include <gtest/gtest.h>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/character/CharacterControl.h"
#include "game/character/ragdoll/RagdollReplace.h"
#include "game/character/vehicles/BikeControl.h"
#include "game/character/vehicles/CarControll.h"
#include "game/flow/circle/DuQuanTrigger.h"
#include "game/opponents/AIMotor.h"
#include "game/opponents/bots/CharacterTargetList.h"
#include "tests/game/opponents/BotArena.h"

namespace {

using engine::Vector3;
using game::AIMotor;
using game::AIType;

// Two bots on one client. In the shooting, sight and sweep tests `a` decides and `b` is a target;
// in the tests of being hit `b` decides and `a` is the attacker.
class AIMotorDecisionTest : public bottest::BotArena {
  protected:
    void SetUp() override {
        AddClient(false);
        a = SpawnBot(0, 0, {0, 0, 0});
        b = SpawnBot(0, 1, {10, 0, 0});
        ASSERT_TRUE(a && b);
        // OnHitGetTarget names the attacker by this id, so the hit tests pass "Alpha" to mean `a`.
        a->AIID = "Alpha";
        b->AIID = "Bravo";
        Step();
        // B stands still and cannot be killed by the test's shots.
        In(0, [&] {
            b->nav->SetEnabled(false);
            b->HP = b->MaxHP = 1000000;
            return 0;
        });
    }
    // A armed with `type`, of temperament `t`, aiming at `target`.
    void Arm(int type, AIType t, engine::GameObject* target) {
        // The target goes into the list and into the current slot. The weapon is set up anew on
        // each call, so changes to it, such as weaponDamage, have to come after Arm.
        In(0, [&] {
            a->InitWeapon(type);
            a->aIType = t;
            a->cTargetsList->AddAttackTargetList(target);
            a->cTargetsList->attackTarget = target;
            a->SearchTimer = -1000;  // no search during the test
            return 0;
        });
    }
    AIMotor* a = nullptr;
    AIMotor* b = nullptr;
};

// Samples the ammo after each of 360 frames, 12 s, and reads the series in three parts: down to
// the first zero, the run of zeros, and all that follows the refill.
TEST_F(AIMotorDecisionTest, RifleFiresThirtyThenRefillsToTenAfterTheMagazineRanDry) {
    // A crate as the target: a bot would flee from the hits and be dropped as a target.
    engine::GameObject* crate = In(0, [&] {
        engine::GameObject& go = Ctx(0).CreateGameObject("Crate");
        go.transform().SetPosition({0, 0.5f, 12});
        go.AddComponent<engine::BoxCollider>().size = {1, 1, 1};
        return &go;
    });
    Arm(5, AIType::Mid, crate);
    std::vector<int> ammo;
    for (int f = 0; f < 30 * 12; ++f) {
        Step();
        ammo.push_back(a->weapon->ammo);
    }
    // The first 30 bullets come without a reload.
    size_t firstEmpty = std::find(ammo.begin(), ammo.end(), 0) - ammo.begin();
    // If the magazine never ran dry, find returns the end and this index equals the size; the test
    // stops here rather than read past the samples.
    ASSERT_LT(firstEmpty, ammo.size());
    for (size_t i = 0; i < firstEmpty; ++i) EXPECT_GT(ammo[i], 0);
    // At one bullet a frame at most, 30 bullets can first show zero in the thirtieth sample, index
    // 29. A smaller index would mean a shorter magazine.
    EXPECT_GE(firstEmpty, 29u);
    // Empty for at least 0.2 s, then 10 (never 30 again).
    size_t refill = firstEmpty;
    while (refill < ammo.size() && ammo[refill] == 0) ++refill;
    ASSERT_LT(refill, ammo.size());
    // Six samples at 30 frames a second are the 0.2 s.
    EXPECT_GE(refill - firstEmpty, 6u);
    int shotsAfter = 0;
    // A shot is a fall from one sample to the next. At i = refill the neighbour is the last zero,
    // so the jump up to the new bullets is not taken for a shot.
    for (size_t i = refill; i < ammo.size(); ++i) {
        EXPECT_LE(ammo[i], 10);
        if (i > 0 && ammo[i] < ammo[i - 1]) ++shotsAfter;
    }
    EXPECT_GE(shotsAfter, 10);
}

// Calls UpdateAIMotion directly with scripted draws, so each call is one decision. This gun starts
// with 7 bullets: a draw of 7 leaves all of them, a draw of 4 leaves 6.
TEST_F(AIMotorDecisionTest, LowTemperamentDrawOfFiveOrMoreSpendsNothingButResetsTheTimer) {
    Arm(1, AIType::Low, &b->gameObject());
    In(0, [&] {
        a->shootTimer = 0;
        Ctx(0).Random().ScriptInts({7});
        a->UpdateAIMotion();
        EXPECT_EQ(a->weapon->ammo, 7);
        EXPECT_FLOAT_EQ(a->shootTimer, 0.5f);
        // The held shot has just put the timer at 0.5 s; it is wound back so that the next call
        // draws again at once.
        a->shootTimer = 0;
        // The 4 is the temperament draw, below five, and the 9 makes the hit count. The zeros
        // stand ready for draws later in the same call.
        Ctx(0).Random().ScriptInts({4, 9, 0, 0});  // fires; the hit counts
        const int before = b->HP;
        a->UpdateAIMotion();
        EXPECT_EQ(a->weapon->ammo, 6);
        EXPECT_EQ(b->HP, before - 20);
        return 0;
    });
}

// AttackMotion is called directly, so the first scripted number is the count draw; the temperament
// draw made in UpdateAIMotion does not come into it.
TEST_F(AIMotorDecisionTest, ShotGatesByWhatTheRayHits) {
    // A bike tagged "bike" and a car whose door collider (a child) is tagged "carDoor".
    game::BikeControl* bike = In(0, [&] {
        engine::GameObject& go = Ctx(0).CreateGameObject("bike3");
        go.SetTag("bike");
        // The bike stands 12 m along +z, the car 12 m along -x and the bot 10 m along +x, so from
        // the origin no target hides another.
        go.transform().SetPosition({0, 0.5f, 12});
        go.AddComponent<engine::BoxCollider>().size = {2, 2, 2};
        auto& b = go.AddComponent<game::BikeControl>();
        return &b;
    });
    game::CarControll* car = In(0, [&] {
        engine::GameObject& go = Ctx(0).CreateGameObject("car7");
        go.transform().SetPosition({-12, 0.5f, 0});
        auto& c = go.AddComponent<game::CarControll>();
        // The car object has no collider of its own. The ray can hit just this child, and the
        // damage has to find its way to the HP of the parent.
        engine::GameObject& door = Ctx(0).CreateGameObject("Door", &go.transform());
        door.SetTag("carDoor");
        door.AddComponent<engine::BoxCollider>().size = {2, 2, 2};
        return &c;
    });
    // Runs before the HP is set, so that values the vehicles take in their first frame do not
    // replace the 100.
    Step();
    In(0, [&] {
        bike->HP = car->HP = 100;
        return 0;
    });
    struct Case {
        const char* what;
        engine::GameObject* target;
        std::vector<int> draws;  // the count draw (0-9), then the vehicle draw (1-10)
        int botDamage;
        float bikeDamage, carDamage;
    };
    engine::GameObject* door = &car->transform().GetChild(0)->gameObject();
    // The rows sit on both sides of each limit: a count draw of 5 misses and 6 counts, and on a
    // vehicle 7 is a near miss while 8 hurts.
    const Case cases[] = {
        {"bot, hit not counted", &b->gameObject(), {5}, 0, 0, 0},
        {"bot, counted: the gun's damage", &b->gameObject(), {6, 0, 0}, 12, 0, 0},
        {"bike, counted but the near-miss draw", &bike->gameObject(), {9, 7}, 0, 0, 0},
        {"bike, counted and hurt: 10 whatever the gun", &bike->gameObject(), {9, 8}, 0, 10, 0},
        {"car door, hurt", door, {6, 10}, 0, 0, 10},
        {"car door, not counted", door, {0}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Arm(5, AIType::Mid, c.target);
        In(0, [&] {
            // Set apart from the 10 a vehicle loses, so a loss of 12 on the bike would show that
            // the gun's damage was used there.
            a->weapon->weaponDamage = 12;
            // All three victims are measured in every row, so a shot that hurts the wrong one
            // fails too.
            const float bikeHP = bike->HP, carHP = car->HP;
            const int hp = b->HP;
            Ctx(0).Random().ScriptInts(c.draws);
            a->AttackMotion();
            EXPECT_EQ(hp - b->HP, c.botDamage) << c.what;
            EXPECT_FLOAT_EQ(bikeHP - bike->HP, c.bikeDamage) << c.what;
            EXPECT_FLOAT_EQ(carHP - car->HP, c.carDamage) << c.what;
            return 0;
        });
    }
}

// The target stands at z = -10, behind the shooter. A count draw of 6 lets the hit through, so the
// 12 must come off the target while the shooter's own HP stays as it was.
TEST_F(AIMotorDecisionTest, AShotAtATargetBehindItPassesThroughItsOwnBody) {
    In(0, [&] {
        b->transform().SetPosition({0, 0, -10});
        return 0;
    });
    Step();
    Arm(5, AIType::Mid, &b->gameObject());
    In(0, [&] {
        a->weapon->weaponDamage = 12;
        const int own = a->HP, hp = b->HP;
        Ctx(0).Random().ScriptInts({6, 0, 0});
        a->AttackMotion();
        EXPECT_EQ(a->HP, own);
        EXPECT_EQ(hp - b->HP, 12);
        return 0;
    });
}

// The attacker is remembered in every row, as lastHitEnemy and enemyTarget. The odds decide just
// whether it also becomes the attack target.
TEST_F(AIMotorDecisionTest, TurnsOnItsAttackerAboveItsTemperamentsThreshold) {
    struct Case {
        AIType type;
        int odds;
        bool turns;
    };
    // High turns from 1 up, Mid from 4 and Low from 7. The last three rows use the same odds of 5,
    // which is enough for High and Mid but not for Low.
    const Case cases[] = {{AIType::High, 0, false}, {AIType::High, 1, true}, {AIType::Mid, 3, false},
                          {AIType::Mid, 4, true},   {AIType::Low, 6, false}, {AIType::Low, 7, true},
                          {AIType::High, 5, true},  {AIType::Mid, 5, true},  {AIType::Low, 5, false}};
    for (const Case& c : cases) {
        In(0, [&] {
            // The rows share one bot; without this, the attack target won in a `true` row would
            // still be set in the next `false` one.
            b->cTargetsList->Clear();
            b->aIType = c.type;
            // The team "Player" keeps flight out of this test, which isInjuredEsc confirms below.
            b->OnHitGetTarget("Alpha", c.odds, {0, 0, 1}, "Player");
            EXPECT_EQ(b->lastHitEnemy.Get(), &a->gameObject());
            EXPECT_EQ(b->cTargetsList->enemyTarget.Get(), &a->gameObject());
            EXPECT_EQ(b->cTargetsList->attackTarget.Get() == &a->gameObject(), c.turns)
                << static_cast<int>(c.type) << " odds " << c.odds;
            EXPECT_FALSE(b->isInjuredEsc);
            return 0;
        });
    }
}

// The draw matters for the team "AI" alone: 5 flees and 4 does not. The other rows script a 9,
// which would cause flight if the team were ignored.
TEST_F(AIMotorDecisionTest, OnlyABotsShotMakesItFleeAndOnlyOnADrawAboveFour) {
    struct Case {
        const char* team;
        int draw;
        bool flees;
    };
    const Case cases[] = {
        {"AI", 5, true}, {"AI", 4, false}, {"Player", 9, false}, {"Other", 9, false}, {"", 9, false}};
    for (const Case& c : cases) {
        In(0, [&] {
            // Cleared for each row, since the flag set by the first row would otherwise make the
            // next ones look like flight.
            b->isInjuredEsc = false;
            Ctx(0).Random().ScriptInts({c.draw});
            b->OnHitGetTarget("Alpha", 0, {0, 0, 1}, c.team);
            EXPECT_EQ(b->isInjuredEsc, c.flees) << c.team << " " << c.draw;
            if (!c.flees) Ctx(0).Random().RangeInt(0, 9);  // take the unused draw away
            return 0;
        });
    }
}

// A hit from a known bot comes first, so that the null afterwards is a change and not the starting
// state. The unknown id is still kept in enemyID, as the kill line needs a name even without an
// object.
TEST_F(AIMotorDecisionTest, AnAttackerNotInTheMatchClearsTheRememberedHitter) {
    In(0, [&] {
        b->OnHitGetTarget("Alpha", 9, {0, 0, 1}, "Player");
        EXPECT_EQ(b->lastHitEnemy.Get(), &a->gameObject());
        b->OnHitGetTarget("Somebody From The Library", 9, {0, 0, 1}, "");
        EXPECT_EQ(b->lastHitEnemy.Get(), nullptr);
        EXPECT_EQ(b->enemyID, "Somebody From The Library");
        return 0;
    });
}

TEST_F(AIMotorDecisionTest, SightIsStrictlyUnderTwoHundredAndNeverItself) {
    In(0, [&] {
        struct Case {
            float x;
            bool seen;
        };
        for (const Case& c : {Case{199.99f, true}, Case{200.0f, false}, Case{10.0f, true}}) {
            // The observer was spawned at the origin, so x is the distance itself: 199.99 is seen
            // and exactly 200 is not.
            b->transform().SetPosition({c.x, 0, 0});
            EXPECT_EQ(a->IsTargetInSight(&b->gameObject()), c.seen) << c.x;
        }
        // Distance zero is well within range, so the refusal must come from a check for its own
        // object.
        EXPECT_FALSE(a->IsTargetInSight(&a->gameObject()));
        return 0;
    });
}

TEST_F(AIMotorDecisionTest, SweepDropsATargetThatLeftSight) {
    Arm(1, AIType::Mid, &b->gameObject());
    In(0, [&] {
        // Its own object is listed as well. IsTargetInSight refuses it whatever the distance, so
        // the same sweep has to drop it along with the target that is too far away.
        a->cTargetsList->AddAttackTargetList(&a->gameObject());
        // Beyond the 200 m of sight. SetUp switched this bot's navigation off, so it stays there.
        b->transform().SetPosition({250, 0, 0});
        return 0;
    });
    Step(16);  // past one 0.5 s sweep
    EXPECT_TRUE(a->cTargetsList->attackTargetList.empty());
    EXPECT_EQ(a->cTargetsList->attackTarget.Get(), nullptr);
}

// The counts straddle 3 s, or 90 frames: after 60 + 29 = 89 the attacker is still listed, after 91
// it is gone. Had the second listing restarted the time, it would have stayed until about frame
// 150.
TEST_F(AIMotorDecisionTest, AttackersLeaveThreeSecondsAfterTheyWereFirstListed) {
    game::CharacterTargetList* list = b->cTargetsList.Get();
    In(0, [&] {
        list->AddEnemyTargetList(&a->gameObject());
        return 0;
    });
    Step(60);
    In(0, [&] {
        list->AddEnemyTargetList(&a->gameObject());  // listed again: not re-timed
        EXPECT_EQ(list->enemyTargetList.size(), 1u);
        return 0;
    });
    Step(29);
    EXPECT_EQ(list->enemyTargetList.size(), 1u);
    Step(2);
    EXPECT_TRUE(list->enemyTargetList.empty());
}

// Two different attackers are needed, because listing the same object twice leaves one entry.
TEST_F(AIMotorDecisionTest, TwoRecentAttackersSendItToEscapeWithoutSearchOrFire) {
    AIMotor* c = SpawnBot(0, 2, {0, 0, 10});
    Step();
    Arm(1, AIType::Mid, &b->gameObject());
    In(0, [&] {
        a->cTargetsList->AddEnemyTargetList(&b->gameObject());
        a->cTargetsList->AddEnemyTargetList(&c->gameObject());
        // A shot is due, there is a target and the magazine holds 7, so ammo still at 7 shows that
        // escape comes before fire.
        a->shootTimer = 0;
        // Replaces the -1000 from Arm with a value of its own, so that a search or a countdown in
        // this call would show as a change.
        a->SearchTimer = 100;
        a->RandomTimer = 2;
        a->UpdateAIMotion();
        EXPECT_STREQ(a->Mode(), "escape");
        EXPECT_EQ(a->weapon->ammo, 7);
        EXPECT_FLOAT_EQ(a->SearchTimer, 100.0f);
        EXPECT_TRUE(a->escapeTarget);
        return 0;
    });
}

}  // namespace

namespace {

// One bot and a circle whose radius each test sets. Loss of HP reaches a bot in two ways here: by
// its own check against the circle, and by a routine that UpdateSafeStatus starts.
class AIMotorCircleTest : public bottest::BotArena {
  protected:
    void SetUp() override {
        AddClient(false);
        bot = SpawnBot(0, 0, {0, 0, 0});
        ASSERT_NE(bot, nullptr);
        bot->AIID = "Charlie";
        Step();
    }
    int DeathsWithKiller(const std::string& killer) {
        int n = 0;
        for (auto& e : Events(0, "bot_death"))
            if (e["killer"] == killer) ++n;
        return n;
    }
    game::AIMotor* bot = nullptr;
};

// With R = 30 and the bot at x = 70, the run back aims at 0.7 x 30 = 21 on the line from the
// centre to the bot, hence (21, 0, 0).
TEST_F(AIMotorCircleTest, OutsideTheCircleItRunsBackAndLosesOnePerSecond) {
    CircleRadius(0, 30);
    In(0, [&] {
        bot->nav->Warp({70, 0, 0});
        bot->patrolTarget.Reset();
        return 0;
    });
    Step();
    // The patrol point may lie anywhere; outside the circle the run back aims at 0.7 R.
    In(0, [&] {
        bot->patrolTarget.Reset();
        return 0;
    });
    Step();
    EXPECT_NEAR(bot->nav->destination().x, 21.0f, 0.01f);
    EXPECT_NEAR(bot->nav->destination().z, 0.0f, 0.01f);
    // With the two frames already run this makes 60, or two seconds at one HP each, which takes
    // the bot from 100 to 98.
    Step(2 * 30 - 2);
    EXPECT_EQ(bot->HP, 98);
    // A patrol point inside the circle is where it runs back to.
    In(0, [&] {
        bot->nav->Warp({70, 0, 0});
        bot->patrolTarget = &testsupport::ObjectAt(Ctx(0), "AIPath/Paths0/Pos2")->transform();  // (0, 0, 40)
        return 0;
    });
    // Widened before the step: the point at distance 40 lies outside a circle of 30 but inside one
    // of 45, while the bot at 70 is still outside. The default aim would be 0.7 x 45 = 31.5 along
    // x, so the two cannot be confused.
    CircleRadius(0, 45);
    Step();
    EXPECT_EQ(bot->nav->destination(), (Vector3{0, 0, 40}));
}

TEST_F(AIMotorCircleTest, ItsOwnCircleLossKillsWithTheSmogLine) {
    CircleRadius(0, 5);
    In(0, [&] {
        bot->nav->Warp({70, 0, 0});
        bot->HP = 2;
        return 0;
    });
    // Just over two seconds, enough for two losses of one HP.
    Step(2 * 30 + 2);
    EXPECT_LE(bot->HP, 0);
    EXPECT_EQ(bot->deathReason, game::AIMotor::kDeathByCircle);
    // Stops the test before the event is indexed; exactly one also shows that further ticks do not
    // kill the bot again.
    ASSERT_EQ(Events(0, "bot_death").size(), 1u);
    EXPECT_EQ(Events(0, "bot_death")[0]["reason"], "circle");
    const Vector3 at = bot->transform().position();
    const auto pos = Events(0, "bot_death")[0]["pos"];
    ASSERT_EQ(pos.size(), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(pos[k].get<float>(), at[k], 1e-3f);
    // This way of dying names "Smog" as the killer, while a death in the UpdateSafeStatus routine
    // leaves the killer empty. Both give "circle" as the reason.
    EXPECT_EQ(DeathsWithKiller("Smog"), 1);
    EXPECT_FALSE(bot->gameObject().activeSelf());
}

// Starting at 100 HP, two ticks of 5 leave 90. The inside report does not stop the routine at
// once: one more tick takes it to 85, and then the routine ends.
TEST_F(AIMotorCircleTest, CircleTicksRunAsOneRoutineUntilAReportFindsItInsideAndMakeNoKillLine) {
    In(0, [&] {
        // Five a tick sets this loss apart from the one per second of the bot's own check.
        game::DuQuanTrigger::Instance()->damage = 5;
        bot->UpdateSafeStatus(false);
        bot->UpdateSafeStatus(false);  // a second exit report starts no second routine
        EXPECT_EQ(bot->CircleTickRoutines(), 1);
        return 0;
    });
    Step(31);  // the first tick at the next frame, the second a second later
    EXPECT_EQ(bot->HP, 90);
    In(0, [&] {
        bot->UpdateSafeStatus(true);
        return 0;
    });
    Step(31);
    EXPECT_EQ(bot->HP, 85);  // the tick that finds it safe is the last
    Step(60);
    EXPECT_EQ(bot->HP, 85);
    // The ended routine must be counted off, or the exit report below would find one running and
    // start none.
    EXPECT_EQ(bot->CircleTickRoutines(), 0);
    In(0, [&] {
        // Exactly one tick's worth. The first tick comes at the next frame, so three frames are
        // enough for the death.
        bot->HP = 5;
        bot->UpdateSafeStatus(false);
        return 0;
    });
    Step(3);
    ASSERT_EQ(Events(0, "bot_death").size(), 1u);
    EXPECT_EQ(Events(0, "bot_death")[0]["killer"], "");
    EXPECT_EQ(Events(0, "bot_death")[0]["reason"], "circle");
}

}  // namespace

namespace {

// A player character stands at z = 15 as target or as attacker, and each test spawns its own bots
// through Bot().
class AIMotorPlayerTest : public bottest::BotArena {
  protected:
    void SetUp() override {
        AddClient(false);
        hero = In(0, [&] {
            engine::PlayerPrefs::SetString("PlayerName", "Hero");  // the character names itself from it
            engine::GameObject& go = Ctx(0).CreateGameObject("Hero");
            go.SetTag("Player");
            go.transform().SetPosition({0, 0, 15});
            auto& collider = go.AddComponent<engine::BoxCollider>();
            collider.size = {1, 2, 1};
            collider.center = {0, 1, 0};
            auto& c = go.AddComponent<game::CharacterControl>();
            c.health = 100;
            game::SrealControlSyem::Instance()->playerObjList.emplace_back(&go);
            return &c;
        });
        Step();
        // Set after the first frame, so that start-up code can no longer replace it. The tests use
        // this name as the attacker's id and expect it as the victim in the trace.
        hero->playerName = "Hero";  // whatever the set-up read
    }
    game::AIMotor* Bot(Vector3 at) {
        game::AIMotor* b = SpawnBot(0, 0, at);
        // Counted up before use, so the first bot of a test is "Bot1", the killer name the shot
        // test looks for. The ids differ within a test, though every bot takes the same spawn
        // slot.
        b->AIID = "Bot" + std::to_string(++bots);
        Step();
        return b;
    }
    DamagePackage Hit(int damage, std::string id, std::string team) {
        DamagePackage dp;
        dp.Damage = damage;
        dp.ID = std::move(id);
        dp.Team = std::move(team);
        return dp;
    }
    game::CharacterControl* hero = nullptr;
    int bots = 0;
};

// The draws 9 and 7 count the hit but end in a near miss, 5 does not count at all, and 6 and 8
// hurt.
TEST_F(AIMotorPlayerTest, AShotAtAPlayerHurtsOnlyOnBothDraws) {
    game::AIMotor* a = Bot({0, 0, 0});
    In(0, [&] {
        a->InitWeapon(3);
        a->aIType = AIType::Mid;
        a->cTargetsList->AddAttackTargetList(&hero->gameObject());
        a->cTargetsList->attackTarget = &hero->gameObject();
        struct Case {
            std::vector<int> draws;  // count draw 0-9, then the hurt draw 1-10
            bool hurt;
        };
        for (const Case& c : {Case{{9, 7}, false}, Case{{5}, false}, Case{{6, 8}, true}}) {
            // killerName serves as the sign of damage; it is emptied for each row so that an
            // earlier hit cannot pass for a new one.
            hero->killerName.clear();
            Ctx(0).Random().ScriptInts(c.draws);
            a->AttackMotion();
            EXPECT_EQ(hero->killerName == "Bot1", c.hurt) << c.draws[0];
        }
        return 0;
    });
    auto shots = Events(0, "bot_shot");
    // Three shots but two events: the uncounted one, with the draw 5, leaves none. Index 0 is
    // therefore the near miss and index 1 the hit.
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0]["victimKind"], "character");
    EXPECT_EQ(shots[0]["damage"], 0);   // near miss
    EXPECT_EQ(shots[1]["damage"], 10);  // the pistol's damage
    EXPECT_EQ(shots[1]["victim"], "Hero");
}

// Each row hits the bot twice: a light hit that makes the hero its remembered hitter, then a fatal
// one from the row's killer. In the second row that killer is unknown to the match, so the hero
// gets no credit for his earlier hit.
TEST_F(AIMotorPlayerTest, KillCreditGoesToALivingHitterAndNeverThroughARandomKill) {
    struct Case {
        const char* what;
        std::string killer;
        bool heroAlive;
        bool credit;
    };
    const Case cases[] = {
        {"the player's own kill", "Hero", true, true},
        {"the random kill after the player's hit", "Nadia From The Library", true, false},
        {"a player who died before the bot", "Hero", false, false},
    };
    for (const Case& c : cases) {
        // A new bot for each row, since the one before it is dead.
        game::AIMotor* b = Bot({30, 0, 0});
        In(0, [&] {
            hero->health = 100;
            b->OnHit(Hit(10, "Hero", "Hero"));
            EXPECT_EQ(b->lastHitEnemy.Get(), &hero->gameObject()) << c.what;
            // Changed between the two hits, so the hero is alive when he is remembered and may be
            // dead when the credit is decided.
            hero->health = c.heroAlive ? 100 : 0;
            b->OnHit(Hit(1000000, c.killer, ""));
            return 0;
        });
        auto deaths = Events(0, "bot_death");
        ASSERT_FALSE(deaths.empty());
        // The trace keeps the deaths of earlier rows, so the last entry is the one that belongs to
        // this row.
        EXPECT_EQ(deaths.back()["credit"], c.credit) << c.what;
        EXPECT_EQ(deaths.back()["killer"], c.killer) << c.what;
    }
}

}  // namespace

namespace {

class AIMotorDeathBodyTest : public bottest::BotArena {};

TEST_F(AIMotorDeathBodyTest, TheDeathBodyShowsOnlyInFrontOfTheCameraWithinItsFarClip) {
    AddClient(false);
    // The camera stands at z = -50 looking along +z with a far clip of 100 m.
    struct Case {
        Vector3 at;
        bool shown;
    };
    // Seen from z = -50, the depths are 50, -10, 110 and 70 m: the second is behind the camera and
    // the third beyond the far clip. The last is also 30 m to the side, about 76 m away in a
    // straight line.
    const Case cases[] = {{{0, 0, 0}, true}, {{0, 0, -60}, false}, {{0, 0, 60}, false}, {{30, 0, 20}, true}};
    for (const Case& c : cases) {
        game::AIMotor* bot = SpawnBot(0, c.at.x > 0 ? 1 : 0, c.at);
        Step();
        // Bodies from earlier rows may still be in the scene, so the test compares the counts
        // before and after the death.
        const size_t before = In(0, [&] { return Ctx(0).FindObjectsOfType<game::RagdollReplace>().size(); });
        In(0, [&] {
            // Puts the bot back on the exact spot, as it may have walked during the frame after
            // its spawn.
            bot->nav->Warp(c.at);
            bot->AIDeath();
            return 0;
        });
        const size_t after = In(0, [&] { return Ctx(0).FindObjectsOfType<game::RagdollReplace>().size(); });
        EXPECT_EQ(after - before, c.shown ? 1u : 0u) << c.at.x << "," << c.at.z;
    }
}

}  // namespace
