// The stand-alone prototype enemy on an empty world with a scripted player: band ordering, the
// random actions by scripted draws, the state checks as one table, the late player and death.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/base/Random.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameTypes.h"
#include "game/character/ragdoll/RagdollReplace.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/opponents/prototype/EnemyController.h"
#include "tests/support/SceneHelpers.h"
#include "tests/support/TestWorld.h"

namespace {

using game::EnemyController;
using State = EnemyController::AIState;
using json = nlohmann::json;

// Runs the prototype enemy without a scene. The template fixes bands of 10, 25, 40 and 60 and a
// rest time of 3 s, which the expected values in the tests rely on. Random draws are scripted
// ahead of the step that uses them, and state changes are read from the component or from the
// trace.
class PrototypeWorld : public ::testing::Test {
  protected:
    PrototypeWorld() {
        world.Content().AddTemplate("Test/Proto",
                                    {{"object",
                                      {{"name", "Proto"},
                                       {"components",
                                        {{{"type", "Animator"}, {"controller", "EnemyPrototype"}},
                                         {{"type", "EnemyController"},
                                          {"maxHp", 100},
                                          {"wanderRadius", 15},
                                          {"alertRadius", 40},
                                          {"defendRadius", 25},
                                          {"chaseRadius", 60},
                                          {"attackRange", 10},
                                          {"walkSpeed", 1.5},
                                          {"runSpeed", 4},
                                          {"turnSpeed", 0.1},
                                          {"actRestTme", 3}}}}}}});
        ctx.Log().SetCapture(true);
        ctx.Trace().SetSink([this](const std::string& line) { trace.push_back(json::parse(line)); });
    }
    // The player is only a tagged object with a position. Tests choose when to create it, which is
    // how a player that arrives late is played out.
    engine::GameObject& Player(engine::Vector3 at) {
        engine::GameObject& p = ctx.CreateGameObject("Player");
        p.SetTag("Player");
        p.transform().SetPosition(at);
        return p;
    }
    // A prototype at the origin facing +z, started (its first random action drawn as `first`).
    EnemyController& Spawn(float first = 0, std::function<void(EnemyController&)> setup = {}) {
        engine::GameObject* o = ctx.Instantiate("Test/Proto", engine::Vector3{0, 0, 0});
        EXPECT_NE(o, nullptr);
        auto* e = o->GetComponent<EnemyController>();
        // Setup runs after the object is created but before its first step, so the start code sees
        // the changed values.
        if (setup) setup(*e);
        // The draw has to be scripted before the step, because the enemy takes its first action as
        // it starts. The default of 0 gives STAND and 4000 gives ESCAPE.
        ctx.Random().ScriptFloats({first});
        world.Step();
        return *e;
    }
    // The parameter changes only when the animator steps, so callers step the world before reading
    // it.
    float Speed(EnemyController& e) { return e.GetComponent<engine::Animator>()->GetFloat("Speed"); }
    std::vector<json> Events(const std::string& kind) const {
        std::vector<json> out;
        for (auto& e : trace)
            if (e.value("kind", "") == kind) out.push_back(e);
        return out;
    }

    testsupport::TestWorld world{game::RegisterGameTypes, testsupport::LoadContentOrEmpty(BR_CONTENT_DIR)};
    engine::Context& ctx = world.AddContext();
    std::vector<json> trace;
};

TEST_F(PrototypeWorld, BandsAreOrderedBeforeTheFirstFrame) {
    struct Row {
        float alert, defend, attack, wander, chase;
        float defendOut, attackOut, wanderOut;
    };
    // Defend is limited by alert, attack by defend, and wander by chase. The last row shows that
    // the order matters: alert 10 first cuts defend from 30 to 10, and attack then drops from 40
    // to 10. Limiting attack first would leave it at 30.
    for (const Row& r : {Row{20, 30, 10, 15, 60, 20, 10, 15}, Row{40, 25, 30, 15, 60, 25, 25, 15},
                         Row{40, 25, 10, 70, 60, 25, 10, 60}, Row{10, 30, 40, 5, 60, 10, 10, 5}}) {
        EnemyController& e = Spawn(0, [&](EnemyController& c) {
            c.alertRadius = r.alert;
            c.defendRadius = r.defend;
            c.attackRange = r.attack;
            c.wanderRadius = r.wander;
            c.chaseRadius = r.chase;
        });
        EXPECT_EQ(e.defendRadius, r.defendOut) << r.alert << "/" << r.defend;
        EXPECT_EQ(e.attackRange, r.attackOut) << r.alert << "/" << r.defend << "/" << r.attack;
        EXPECT_EQ(e.wanderRadius, r.wanderOut) << r.wander << "/" << r.chase;
        // The step completes the removal, so the next row starts without the old enemy.
        ctx.Destroy(e.gameObject());
        world.Step();
    }
}

TEST_F(PrototypeWorld, RandomActionsFollowTheWeights) {
    EnemyController& e = Spawn();
    struct Row {
        float draw;
        int heading;  // the quarter turn drawn for MOVE
        State state;
        float speed;
    };
    // The draw runs from 0 to 10000 and the limits belong to the lower action: up to 3000 is
    // STAND, up to 6000 is ESCAPE and anything above is MOVE. The pairs 3000 / 3000.5 and 6000 /
    // 6000.5 test both edges.
    for (const Row& r : {Row{0, 0, State::STAND, 0}, Row{3000, 0, State::STAND, 0},
                         Row{3000.5f, 0, State::ESCAPE, 0.3f}, Row{6000, 0, State::ESCAPE, 0.3f},
                         Row{6000.5f, 2, State::MOVE, 1}, Row{10000, 3, State::MOVE, 1}}) {
        ctx.Random().ScriptFloats({r.draw});
        // Only MOVE draws a heading, so an int is scripted for those rows alone. A drawn 2 turns
        // the target to 180 degrees and a 3 to 270.
        if (r.heading) ctx.Random().ScriptInts({r.heading});
        e.RandomAction();
        EXPECT_EQ(e.currentState, r.state) << r.draw;
        world.Step();  // the animator takes the parameter at its step
        EXPECT_FLOAT_EQ(Speed(e), r.speed) << r.draw;
        if (r.state == State::MOVE) {
            EXPECT_NEAR(e.targetRotation.EulerAngles().y, 90.0f * r.heading, 1e-3) << r.draw;
        }
    }
    // The weights give 30 / 30 / 40 over many draws.
    int counts[3] = {};
    for (int i = 0; i < 3000; ++i) {
        e.RandomAction();
        // The state's number is the index, which works because STAND, ESCAPE and MOVE are 0, 1 and
        // 2 and RandomAction picks no other state.
        ++counts[static_cast<int>(e.currentState)];
    }
    // With 3000 draws the standard deviation is about 25 to 27, so a margin of 90 is more than
    // three deviations wide.
    EXPECT_NEAR(counts[0], 900, 90);
    EXPECT_NEAR(counts[1], 900, 90);
    EXPECT_NEAR(counts[2], 1200, 90);
}

TEST_F(PrototypeWorld, StateChecksAsOneTable) {
    // Bands: attack 10, defend 25, alert 40, chase 60; home at the origin.
    struct Row {
        const char* what;
        State from;
        float player;  // player's distance along +z
        float home;    // enemy's distance from home along -z (the player is measured from there)
        State to;
        bool drawsAction;
    };
    const Row rows[] = {
        {"inside attackRange nothing changes", State::STAND, 5, 0, State::STAND, false},
        {"within defend: chase", State::STAND, 20, 0, State::CHASE, false},
        {"within alert: attack", State::ESCAPE, 30, 0, State::ATTACK, false},
        {"beyond alert: stays", State::STAND, 50, 0, State::STAND, false},
        {"moving inside attackRange", State::MOVE, 5, 0, State::MOVE, false},
        {"moving within alert", State::MOVE, 30, 0, State::ATTACK, false},
        {"attack: closer than defend chases", State::ATTACK, 20, 0, State::CHASE, false},
        {"attack: between defend and alert holds", State::ATTACK, 30, 0, State::ATTACK, false},
        {"attack: beyond alert draws a new action", State::ATTACK, 45, 0, State::ESCAPE, true},
        {"chase: too far from home returns", State::CHASE, 20, 61, State::RETURN, false},
        {"chase: player beyond alert returns", State::CHASE, 41, 0, State::RETURN, false},
        {"chase: in range holds", State::CHASE, 20, 10, State::CHASE, false},
        {"return: within 0.5 of home draws", State::RETURN, 50, 0.4f, State::ESCAPE, true},
        {"return: not home yet", State::RETURN, 50, 3, State::RETURN, false},
    };
    // At 1000 units the player is beyond every band while the first enemy starts.
    engine::GameObject& player = Player({0, 0, 1000});
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EnemyController& e = Spawn();
        // The rest time of 3 s now counts from this moment, so a new state can only come from the
        // distance checks or from the draw scripted below.
        e.lastActTime = ctx.Time().time;  // no rest-time draw in this frame
        // Home was recorded at the origin during Spawn's step, so moving the enemy afterwards sets
        // its distance from home. The player moves along with it: for 61 and 20 the enemy is at z
        // = -61 and the player at z = -41, still 20 apart, so only the distance from home can
        // cause the return.
        e.transform().SetPosition({0, 0, -r.home});
        player.transform().SetPosition({0, 0, -r.home + r.player});
        // Set after Spawn, because the step in there may already have changed the state: from the
        // second row on, the player is still where the previous row left it.
        e.currentState = r.from;
        // 4000 lies between 3000 and 6000, so a newly drawn action is ESCAPE and cannot be
        // mistaken for any row's starting state except that of the third, which draws nothing.
        if (r.drawsAction) ctx.Random().ScriptFloats({4000});
        engine::Vector3 before = e.transform().position();
        world.Step();
        EXPECT_EQ(e.currentState, r.to);
        // A drawn action also restarts the rest time, otherwise the next one could follow at once.
        if (r.drawsAction) {
            EXPECT_NEAR(e.lastActTime, ctx.Time().time, 1e-4);
        }
        if (r.from == State::ATTACK) {  // turns toward the player, never moves
            EXPECT_EQ(e.transform().position(), before);
        }
        ctx.Destroy(e.gameObject());
        world.Step();
    }
}

TEST_F(PrototypeWorld, ALatePlayerIsLookedForOnceASecondAndMeasuredOnlyOnceFound) {
    EnemyController& e = Spawn();  // STAND, no player yet
    world.Step(10);
    EXPECT_FALSE(e.playerUnit);
    // The distance stays 0 while no player is known. Had it been used, 0 would count as being
    // inside every band, so the checks must wait for a player.
    EXPECT_EQ(e.diatanceToPlayer, 0);
    Player({0, 0, 30});
    world.Step(10);  // the next look is a second after the first
    EXPECT_FALSE(e.playerUnit);
    EXPECT_EQ(e.currentState, State::STAND);
    // This makes 33 frames since the spawn, just past one second at 30 per second, where the 21
    // frames before it were too few. At 30 units the player is between defend at 25 and alert at
    // 40, so the enemy attacks at once.
    world.Step(12);
    EXPECT_TRUE(e.playerUnit);
    EXPECT_NEAR(e.diatanceToPlayer, 30, 1e-3);
    EXPECT_EQ(e.currentState, State::ATTACK);
}

TEST_F(PrototypeWorld, RandomActionsRestAndStateChangesAreTraced) {
    EnemyController& e = Spawn(4000);  // ESCAPE at start
    // Draws come only once more than actRestTme has passed.
    ctx.Random().ScriptFloats({100});
    // With the step in Spawn this is 86 frames, about 2.87 s and short of the 3 s rest. The 8
    // further frames bring it to about 3.13 s, when the scripted 100 is drawn and gives STAND.
    world.Step(85);
    EXPECT_EQ(e.currentState, State::ESCAPE);
    world.Step(8);
    EXPECT_EQ(e.currentState, State::STAND);
    auto changes = Events("proto_state");
    // At least the change to ESCAPE and the one to STAND must be traced. The last one is checked,
    // and STAND is written as 0.
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes.back()["state"], 0);
    EXPECT_EQ(changes.back()["enemy"], e.gameObject().Serial());
}

TEST_F(PrototypeWorld, DamageKillsOnceAndTheEnemyIsRemovedWithoutAnOnlineController) {
    EnemyController& e = Spawn();
    // The reference turns empty once the object is destroyed, so it can be tested after the last
    // step, when e may no longer be used.
    engine::Ref<engine::GameObject> obj(&e.gameObject());
    // NaN makes every ordered comparison false, so a plain check for zero or less would let it
    // through and spoil the hit points.
    for (float bad : {std::nanf(""), -5.0f, 0.0f}) e.TakeDamage(bad);
    EXPECT_EQ(e.hp, 100);
    e.TakeDamage(30);
    EXPECT_EQ(e.hp, 70);
    // 500 against the remaining 70 stops at 0 and does not go negative.
    e.TakeDamage(500);
    EXPECT_EQ(e.hp, 0);
    // The object is removed only in the step below, so it can still be called here.
    e.TakeDamage(10);  // a dead enemy takes nothing more
    EXPECT_EQ(e.hp, 0);
    world.Step();
    EXPECT_FALSE(obj);
}

}  // namespace

namespace {

// A death body whose two pushed bones sit at child paths 0/10/0 and 0/10/0/0/0/0.
json DeathBody() {
    // A bone with a body has gravity off, so the velocity checked later is the push alone, without
    // any fall added to it.
    auto bone = [](const std::string& name, bool body, json children = json::array()) {
        json b{{"name", name}, {"children", std::move(children)}};
        if (body) b["components"] = {{{"type", "Rigidbody"}, {"useGravity", false}}};
        return b;
    };
    // Spine is child 0 of B10, and Head follows through T and U, which gives the three further
    // zeros in the longer path.
    json deep = bone("Spine", true, {bone("T", false, {bone("U", false, {bone("Head", true)})})});
    json level = json::array();
    // These ten bones only take up indexes 0 to 9, so that B10 becomes child 10 of the hips.
    // Adding or removing one would break the path.
    for (int i = 0; i < 10; ++i) level.push_back(bone("B" + std::to_string(i), false));
    level.push_back(bone("B10", false, {deep}));
    return {{"object",
             {{"name", "ProtoBody"},
              {"components", {{{"type", "RagdollReplace"}, {"DisableDelay", 2}}}},
              {"children", {bone("Hips", false, level)}}}}};
}

}  // namespace

TEST_F(PrototypeWorld, DeathWithAnOnlineControllerLowersTheCountAndPushesTheBodyAwayFromTheHurter) {
    world.Content().AddTemplate("Test/ProtoBody", DeathBody());
    auto& online = ctx.CreateGameObject("GameControl").AddComponent<game::SrealControlSyem>();
    // With a single prefab only enemyID 0 has a body. An enemyID of 3 is past the end of the list:
    // no body appears, but the death must still lower the count.
    online.enemyDeathPrefabs = {engine::Template{"Test/ProtoBody"}};
    online.AliveCount(50);
    world.Step();
    struct Row {
        int enemyID;
        bool hurter;
        bool body;
    };
    for (const Row& r : {Row{0, true, true}, Row{0, false, true}, Row{3, true, false}}) {
        SCOPED_TRACE(std::to_string(r.enemyID) + (r.hurter ? " with a hurter" : " without"));
        EnemyController& e = Spawn();
        e.enemyID = r.enemyID;
        engine::GameObject& hurter = ctx.CreateGameObject("Hurter");
        // The enemy is at the origin, so a hurter at z = -10 pushes the body toward +z. The
        // expected push is 25 forward and 25 up, and none at all without a hurter.
        hurter.transform().SetPosition({0, 0, -10});  // behind the enemy
        if (r.hurter) e.hurtTarget = engine::Ref<engine::Transform>(&hurter.transform());
        float before = online.AliveCount();
        e.TakeDamage(1000);
        EXPECT_EQ(online.AliveCount(), before - 1);
        // The body is looked up before any step, so it must be created inside TakeDamage, and its
        // velocities are still exactly as they were set.
        engine::GameObject* body = testsupport::ObjectAt(ctx, "ProtoBody");
        ASSERT_EQ(body != nullptr, r.body);
        if (body) {
            // The spine is reached through the same child indexes as the pushed path and the head
            // by its names, so the test also fails if the body's layout moves.
            engine::Transform* hips = body->transform().GetChild(0);
            auto* spine = hips->GetChild(10)->GetChild(0)->gameObject().GetComponent<engine::Rigidbody>();
            auto* head = testsupport::ObjectAt(ctx, "ProtoBody/Hips/B10/Spine/T/U/Head")
                             ->GetComponent<engine::Rigidbody>();
            engine::Vector3 push = r.hurter ? engine::Vector3{0, 25, 25} : engine::Vector3{};
            for (auto* rb : {spine, head})
                EXPECT_TRUE(engine::Vector3::Approximately(rb->velocity(), push, 1e-3));
            EXPECT_TRUE(body->GetComponent<game::RagdollReplace>()->enabled());
            engine::Ref<engine::GameObject> held(body);
            // 123 frames are about 4.1 s. The body must be gone before the next row, or the lookup
            // by name would find it there, and the row with enemyID 3 expects none.
            world.Step(123);  // gone within the body's 4 s
            EXPECT_FALSE(held);
        }
        ctx.Destroy(hurter);
        world.Step();
    }
}
