// Bots in a room of several clients on the in-process hub: who names, arms and drives them, what
// a late joiner learns, the receivers' sender policies and value checks, one death per life, and
// the master's hand-over.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "game/flow/loot/Box.h"
#include "game/flow/match/GameControlReceiver.h"
#include "game/flow/startup/RPCSender.h"
#include "game/opponents/AIMotor.h"
#include "game/opponents/guns/EnemyAudio.h"
#include "game/opponents/guns/EnemyWeapon.h"
#include "game/opponents/paratroopers/DownCreat.h"
#include "tests/game/opponents/BotArena.h"

namespace {

using engine::Value;
using engine::Vector3;
using game::AIMotor;

// Lets a test look at one bot through the eyes of several clients. Each client has its own context
// with its own copy of the bot, its own controller and its own relay, and the copies are matched
// by view id. The helpers take a client index and read that client's state or trace, or send a
// remote call in its name. Nothing sent can be relied on to have reached the other clients until
// the room has been stepped, so tests step between an action and its checks.
class BotNetworkTest : public bottest::BotArena {
  protected:
    // Compares object addresses, so the bot passed in must be client i's own copy; another
    // client's copy of the same bot would not be found. A null bot or a missing controller counts
    // as not listed.
    bool Listed(size_t i, AIMotor* bot) {
        game::SrealControlSyem* c = Controller(i);
        if (!c || !bot) return false;
        return std::any_of(
            c->playerObjList.begin(), c->playerObjList.end(),
            [&](const engine::Ref<engine::GameObject>& g) { return g.Get() == &bot->gameObject(); });
    }
    // Gives false when client i has no relay, as well as when the name isn't in its list.
    bool NameInUse(size_t i, const std::string& name) {
        game::GameControlReceiver* relay = In(i, [] { return game::GameControlReceiver::_instance().Get(); });
        return relay && std::count(relay->useNameList.begin(), relay->useNameList.end(), name) > 0;
    }
    // Counts what client i sent, from its trace, not what it received. This is how tests prove
    // that one client alone made a call.
    int Sent(size_t i, const std::string& method) {
        int n = 0;
        for (auto& e : Events(i, "rpc_send"))
            if (e.value("method", std::string()) == method) ++n;
        return n;
    }
    // A remote call by name from client `from` to the bot's view, target All.
    void CallFrom(size_t from, int32_t view, const std::string& method, std::vector<Value> args) {
        In(from, [&] {
            // Goes straight to the network service with a method name, past whatever the bot's own
            // methods decide before sending, so the receivers' checks are what gets exercised. A
            // null view is handled with EXPECT and an if, because ASSERT can't return from a
            // lambda that yields an int.
            net::NetworkView* v = Service(from).FindView(view);
            EXPECT_NE(v, nullptr);
            if (v) Service(from).CallRPC(*v, method, net::RemoteTarget::All, std::move(args));
            return 0;
        });
    }
    static DamagePackage Hit(int damage, std::string id, std::string team) {
        DamagePackage dp;
        dp.Damage = damage;
        dp.ID = std::move(id);
        dp.Team = std::move(team);
        return dp;
    }
};

// Follows one bot from spawn through delayed arming to a late joiner. Each stage checks the state
// of the copies and, through Sent, that client 0 alone produced it.
TEST_F(BotNetworkTest, ListedEverywhereNamedAndArmedByTheMasterOnlyAndALateJoinerGetsNoGun) {
    Room(3);
    AIMotor* bot = SpawnBot(0, 0, {0, 0, 0});
    ASSERT_NE(bot, nullptr);
    const int32_t id = IdOf(bot);
    // The null checks come first so that AIID is read only once client 2 has a copy. The limit is
    // 30 frames, one second at the 30 frames per second the arming step below counts with.
    ASSERT_TRUE(StepUntil([&] { return Bot(1, id) && Bot(2, id) && !Bot(2, id)->AIID.empty(); }, 30));
    const std::string name = bot->AIID;
    EXPECT_FALSE(name.empty());
    for (size_t i = 0; i < 3; ++i) {
        AIMotor* copy = Bot(i, id);
        EXPECT_TRUE(Listed(i, copy)) << i;
        EXPECT_EQ(copy->AIID, name) << i;
        EXPECT_EQ(copy->HP, 100) << i;
        EXPECT_EQ(copy->MaxHP, 100) << i;
        EXPECT_EQ(NameInUse(i, name), i != 0) << i;  // the owner does not list its own bot's name
        ASSERT_EQ(Events(i, "bot_spawn").size(), 1u) << i;
        EXPECT_EQ(Events(i, "bot_spawn")[0]["owner"], Session(0).LocalActor()) << i;
        EXPECT_EQ(Events(i, "bot_spawn")[0]["name"], name) << i;
    }
    EXPECT_EQ(Sent(0, "Init"), 1);
    EXPECT_EQ(Sent(1, "Init") + Sent(2, "Init"), 0);

    // A paratrooper's arming: 8 s after landing, by the master only.
    In(1, [&] {
        // Client 1 makes the same request on its own copy, and makes it first. It must lead to
        // nothing, which the InitWeapon count for clients 1 and 2 proves further down.
        Bot(1, id)->SetWeaponOnActive(true);
        return 0;
    });
    In(0, [&] {
        bot->SetWeaponOnActive(true);
        return 0;
    });
    // 8 s is 240 frames. After 237 no copy may hold a gun; six more make 243, by which time the
    // call must have gone out and arrived everywhere. That leaves three frames of slack on either
    // side.
    Step(8 * 30 - 3);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Bot(i, id)->weapon, nullptr) << i;
    Step(6);
    ASSERT_NE(bot->weapon, nullptr);
    const int type = bot->weapon->weaponType;
    for (size_t i = 0; i < 3; ++i) {
        AIMotor* copy = Bot(i, id);
        ASSERT_NE(copy->weapon, nullptr) << i;
        EXPECT_EQ(copy->weapon->weaponType, type) << i;
        EXPECT_EQ(copy->weaponModelIndex, game::AIWeapon::GunModelOf(type)) << i;
        // Every gun model is a child that can be switched on, so arming has to leave exactly one
        // active, not merely set the index.
        int shown = 0;
        for (auto& gun : copy->weaponModels) shown += gun->gameObject().activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, 1) << i;
    }
    EXPECT_EQ(Sent(0, "InitWeapon"), 1);
    EXPECT_EQ(Sent(1, "InitWeapon") + Sent(2, "InitWeapon"), 0);
    ASSERT_EQ(Events(0, "bot_arm").size(), 1u);
    EXPECT_NEAR(Events(0, "bot_arm")[0]["t"].get<double>(),
                Events(0, "bot_spawn")[0]["t"].get<double>() + 8.0, 0.5);

    // A late joiner hears the buffered name and health, never the gun.
    AddClient(true);
    Join(3, false);
    ASSERT_TRUE(StepUntil([&] { return Bot(3, id) && !Bot(3, id)->AIID.empty(); }, 60));
    EXPECT_EQ(Bot(3, id)->AIID, name);
    EXPECT_EQ(Bot(3, id)->HP, 100);
    EXPECT_EQ(Bot(3, id)->weapon, nullptr);
    EXPECT_TRUE(Listed(3, Bot(3, id)));
}

// Takes a known state, sends calls that must be refused and checks after each that no copy
// changed. Calls that must be accepted are mixed in, which shows that CallFrom does reach the
// receivers and that refusals aren't just lost messages.
TEST_F(BotNetworkTest, ReceiverPoliciesAndValueChecks) {
    Room(3);
    AIMotor* bot = SpawnBot(0, 1, {0, 0, 0});
    const int32_t id = IdOf(bot);
    ASSERT_TRUE(StepUntil([&] { return Bot(2, id) && Bot(2, id)->HP == 100; }, 30));
    // With false the gun comes without the 8 s wait, so three frames are enough for client 2 to
    // see it.
    In(0, [&] {
        bot->SetWeaponOnActive(false);
        return 0;
    });
    Step(3);
    ASSERT_NE(Bot(2, id)->weapon, nullptr);
    const int type = Bot(2, id)->weapon->weaponType;
    const int ammo = Bot(2, id)->weapon->ammo;
    const std::string name = Bot(2, id)->AIID;

    struct Case {
        const char* what;
        size_t from;
        const char* method;
        std::vector<Value> args;
    };
    // Has to differ from the gun already held, or a wrongly accepted InitWeapon would leave
    // weaponType unchanged and go unnoticed. A bot holding type 3 is sent 1, and any other is sent
    // 3.
    const int other = type == 3 ? 1 : 3;
    // Each row is meant to break one rule only. Rows about the sender carry ordinary values from
    // client 1. Rows about values come from client 0, which controls the bot, or use a method that
    // client 1 may call, so the value alone can be the cause of refusal. Several sit just past a
    // limit, such as 65 characters against 64 or 101 health against 100.
    const Case dropped[] = {
        {"Init from a client that does not control the bot",
         1,
         "Init",
         {Value(50), Value(50), Value(2), Value(-1), Value(std::string("Evil"))}},
        {"InitWeapon from a client that does not control the bot", 1, "InitWeapon", {Value(other)}},
        {"GetAttackTarget from a client that does not control the bot",
         1,
         "GetAttackTarget",
         {Value(std::string("x")), Value(true)}},
        {"ShootEffect from a client that does not control the bot",
         1,
         "ShootEffect",
         {Value(Vector3{}), Value(Vector3{}), Value(0)}},
        {"UpdateSafeStatus from a client that does not control the bot",
         1,
         "UpdateSafeStatus",
         {Value(false)}},
        {"DropItem from a client that is not master", 1, "DropItem", {}},
        {"InitWeapon of an unknown type", 0, "InitWeapon", {Value(4)}},
        {"ShootEffect with 31 bullets", 0, "ShootEffect", {Value(Vector3{}), Value(Vector3{}), Value(31)}},
        {"Init above the health bound",
         0,
         "Init",
         {Value(100), Value(1001), Value(1), Value(-1), Value(std::string("Big"))}},
        {"Init with an unknown temperament",
         0,
         "Init",
         {Value(100), Value(100), Value(3), Value(-1), Value(std::string("Odd"))}},
        {"Init with a name over 64 characters",
         0,
         "Init",
         {Value(100), Value(100), Value(1), Value(-1), Value(std::string(65, 'n'))}},
        {"UpdateHP above the bot's full health", 1, "UpdateHP", {Value(101)}},
        {"OnHitGetTarget with odds 10",
         1,
         "OnHitGetTarget",
         {Value(std::string("x")), Value(10), Value(Vector3{}), Value(std::string("AI"))}},
        {"OnHitGetTarget with a hit direction that is not finite",
         1,
         "OnHitGetTarget",
         {Value(std::string("x")), Value(1), Value(Vector3{NAN, 0, 0}), Value(std::string("AI"))}},
    };
    for (const Case& c : dropped) {
        CallFrom(c.from, id, c.method, c.args);
        Step(2);
        // All three copies are checked after every row, the sender's included, since the call
        // targets All. Checking inside the loop ties a failure to the row that caused it.
        for (size_t i = 0; i < 3; ++i) {
            AIMotor* copy = Bot(i, id);
            EXPECT_EQ(copy->weapon->weaponType, type) << c.what << " on " << i;
            EXPECT_EQ(copy->weapon->ammo, ammo) << c.what << " on " << i;
            EXPECT_EQ(copy->AIID, name) << c.what << " on " << i;
            EXPECT_EQ(copy->HP, 100) << c.what << " on " << i;
            EXPECT_EQ(copy->MaxHP, 100) << c.what << " on " << i;
            EXPECT_TRUE(copy->isSafe) << c.what << " on " << i;
            EXPECT_EQ(copy->enemyID, "") << c.what << " on " << i;
        }
    }
    // Any client may report the health it applied.
    CallFrom(1, id, "UpdateHP", {Value(40)});
    Step(2);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Bot(i, id)->HP, 40) << i;

    // A paratrooper body's landing point: master only, a finite point, an index both lists know.
    engine::GameObject* body = In(0, [&] {
        return Service(0).InstantiateRoomObject("PlayerRandomAniPrefabs/Para0", {0, 300, 0},
                                                engine::Quaternion::identity());
    });
    ASSERT_NE(body, nullptr);
    const int32_t bodyId = body->GetComponent<net::NetworkView>()->ViewId();
    // The one valid call goes first and gets its own two frames. The three after it use other
    // values, so any that got through would show in moveTo or index. Index 2 is the last usable
    // one, because the arena's enemyPrefabs and downPlayerPrefabs hold three entries each; 3 is
    // one too many.
    CallFrom(0, bodyId, "GetMoveToAndIndex", {Value(Vector3{5, 0, 5}), Value(2)});
    Step(2);
    CallFrom(1, bodyId, "GetMoveToAndIndex", {Value(Vector3{9, 0, 9}), Value(1)});
    CallFrom(0, bodyId, "GetMoveToAndIndex", {Value(Vector3{9, 0, 9}), Value(3)});
    CallFrom(0, bodyId, "GetMoveToAndIndex", {Value(Vector3{NAN, 0, 9}), Value(1)});
    Step(2);
    for (size_t i = 0; i < 3; ++i) {
        auto* copy = In(i, [&] {
            net::NetworkView* v = Service(i).FindView(bodyId);
            return v ? v->GetComponent<game::DownCreat>() : nullptr;
        });
        ASSERT_NE(copy, nullptr) << i;
        EXPECT_EQ(copy->moveTo, (Vector3{5, 0, 5})) << i;
        EXPECT_EQ(copy->index, 2) << i;
    }

    // No revival: once dead, a health report is ignored until the next spawn.
    In(1, [&] {
        // The kill is applied on client 1, which doesn't control the bot, and still has to reach
        // every copy. 1000 damage is far more than the 40 health left.
        Bot(1, id)->OnHit(Hit(1000, "Other", "Other"));
        return 0;
    });
    Step(3);
    // Client 0 may report health and 80 is within the bot's 100, so death is the only ground left
    // for ignoring it.
    CallFrom(0, id, "UpdateHP", {Value(80)});
    Step(3);
    // Dead copies are inactive but still exist; Bot can return them because it searches with true.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_LE(Bot(i, id)->HP, 0) << i;
        EXPECT_FALSE(Bot(i, id)->gameObject().activeSelf()) << i;
        EXPECT_FALSE(Listed(i, Bot(i, id))) << i;
    }
}

// Checks that two reports of the same death are settled into one: one event, one report, one box
// and one fewer alive.
TEST_F(BotNetworkTest, TwoClientsKillingOneBotInOneFrameMakeOneDeath) {
    Room(3);
    AIMotor* bot = SpawnBot(0, 2, {0, 0, 0});
    const int32_t id = IdOf(bot);
    ASSERT_TRUE(StepUntil([&] { return Bot(2, id) && Bot(2, id)->HP == 100; }, 30));
    In(0, [&] {
        bot->SetWeaponOnActive(false);
        return 0;
    });
    Step(3);
    ASSERT_TRUE(bot->curWeaponModel);
    // Gun, name and alive count are noted before the kill, as they describe the living bot that
    // the results are compared with.
    const std::string gun = bot->curWeaponModel->name();
    const std::string name = bot->AIID;
    const float alive = Controller(0)->aliveCount;
    // Both hits land with no Step between them, so neither client can have heard of the other's
    // kill when it makes its own.
    for (size_t i : {1, 2})
        In(i, [&] {
            Bot(i, id)->OnHit(Hit(1000000, "Zed", ""));
            return 0;
        });
    Step(5);
    // Only client 0, which owns the bot, may record the death and send the two calls that follow
    // from it. The loop at the end confirms that clients 1 and 2 log no death of their own.
    ASSERT_EQ(Events(0, "bot_death").size(), 1u);
    EXPECT_EQ(Events(0, "bot_death")[0]["killer"], "Zed");
    EXPECT_EQ(Events(0, "bot_death")[0]["credit"], false);
    EXPECT_EQ(Sent(0, "ReportDeathInfo"), 1);
    EXPECT_EQ(Sent(0, "DropItem"), 1);
    // One box, holding the shown gun's loot template with the ammunition left to the box.
    for (size_t i = 0; i < 3; ++i) {
        auto boxes = In(i, [&] { return Ctx(i).FindObjectsOfType<game::Box>(); });
        ASSERT_EQ(boxes.size(), 1u) << i;
        ASSERT_EQ(boxes[0]->SaveItem.size(), 1u) << i;
        EXPECT_EQ(boxes[0]->SaveItem[0], "GameProps/Weapons/" + gun) << i;
        EXPECT_EQ(boxes[0]->weaponBulletCount[0], -1) << i;
        EXPECT_EQ(boxes[0]->realUseBullet[0], -1) << i;
    }
    for (size_t i = 0; i < 3; ++i) {
        // A death counted twice would show here as alive - 2.
        EXPECT_FLOAT_EQ(Controller(i)->aliveCount, alive - 1) << i;
        EXPECT_TRUE(Bot(i, id)->IsDeadThisLife()) << i;
        EXPECT_FALSE(NameInUse(i, name)) << i;
        EXPECT_EQ(Events(i, "bot_death").size(), i == 0 ? 1u : 0u) << i;
    }
}

// Sets up three things the leaving master was in charge of: an armed bot, a bot still waiting for
// its gun and a body in the air. Client 1 must carry on all three without doing any of them twice.
TEST_F(BotNetworkTest, NewMasterTakesEveryBotAndBodyOn) {
    Room(3);
    AIMotor* armed = SpawnBot(0, 0, {0, 0, 0});
    AIMotor* unarmed = SpawnBot(0, 1, {20, 0, 0});
    const int32_t armedId = IdOf(armed), unarmedId = IdOf(unarmed);
    engine::GameObject* body = In(0, [&] {
        engine::GameObject* go = Service(0).InstantiateRoomObject("PlayerRandomAniPrefabs/Para0", {0, 200, 0},
                                                                  engine::Quaternion::identity());
        auto* glide = go->GetComponent<game::DownCreat>();
        game::RPCSender::CallRPC(go->GetComponent<net::NetworkView>(), glide,
                                 &game::DownCreat::GetMoveToAndIndex, RemoteTarget::All, Vector3{-20, 0, 20},
                                 2);
        return go;
    });
    const int32_t bodyId = body->GetComponent<net::NetworkView>()->ViewId();
    ASSERT_TRUE(StepUntil([&] { return Bot(2, unarmedId) && Bot(2, unarmedId)->HP == 100; }, 30));
    In(0, [&] {
        armed->SetWeaponOnActive(false);
        unarmed->SetWeaponOnActive(true);  // its 8 s arming dies with this master
        return 0;
    });
    // 60 frames are 2 s, enough for the first gun to reach client 1 while the other bot still has
    // about 6 s to wait.
    Step(60);
    ASSERT_NE(Bot(1, armedId)->weapon, nullptr);
    ASSERT_EQ(Bot(1, unarmedId)->weapon, nullptr);

    In(0, [&] { return Service(0).LeaveRoom(); });
    ASSERT_TRUE(StepUntil([&] { return Session(1).IsMasterClient(); }, 30));
    Step(2);
    auto handovers = Events(1, "bot_handover");
    ASSERT_EQ(handovers.size(), 2u);
    // The comparison on the right is itself true or false, so the armed bot must be reported as
    // armed and the other as unarmed.
    for (auto& h : handovers) EXPECT_EQ(h["armed"], h["bot"] == armedId);
    for (size_t i : {1, 2}) {
        ASSERT_NE(Bot(i, unarmedId)->weapon, nullptr) << i;  // armed at once
    }
    // One call covers the bot without a gun. A second would mean that the bot already armed had
    // been given a weapon again.
    EXPECT_EQ(Sent(1, "InitWeapon"), 1);

    // The body glides on under the new master and lands into exactly one bot.
    ASSERT_TRUE(StepUntil([&] { return Events(1, "paratrooper_land").size() == 1; }, 30 * 20));
    Step(5);
    EXPECT_EQ(Events(1, "paratrooper_land")[0]["body"], bodyId);
    for (size_t i : {1, 2}) {
        auto bots = In(i, [&] { return Ctx(i).FindObjectsOfType<AIMotor>(false); });
        // The two bots from the start plus the one the body turned into. Comparing the size of
        // playerObjList as well rules out leftover entries, such as one for the vanished body.
        EXPECT_EQ(bots.size(), 3u) << i;
        size_t listed = 0;
        for (AIMotor* m : bots) listed += Listed(i, m) ? 1 : 0;
        EXPECT_EQ(listed, bots.size()) << i;
        EXPECT_EQ(Controller(i)->playerObjList.size(), bots.size()) << i;
        EXPECT_EQ(In(i, [&] { return Service(i).FindView(bodyId); }), nullptr) << i;
    }
    // Client 2 never became master, so it must not have carried out a landing itself.
    EXPECT_TRUE(Events(2, "paratrooper_land").empty());
}

}  // namespace

namespace {

class BotSoundTest : public bottest::BotArena {};

// Calls AttackMotion by hand on each client's copy and compares the ammunition before and after.
// The sound component has to point at the bot of its own context, or the shot would be charged to
// the wrong copy.
TEST_F(BotSoundTest, InARoomTheSoundEventsBindToTheBotAndAttackMotionShootsOnlyOnTheOwner) {
    Room(2);
    AIMotor* bot = SpawnBot(0, 0, {0, 0, 0});
    const int32_t id = IdOf(bot);
    ASSERT_TRUE(StepUntil([&] { return Bot(1, id) && Bot(1, id)->HP == 100; }, 30));
    In(0, [&] {
        bot->aIType = game::AIType::Mid;
        bot->SetWeaponOnActive(false);
        return 0;
    });
    Step(3);
    for (size_t i : {0, 1}) {
        AIMotor* copy = Bot(i, id);
        auto* sound =
            In(i, [&] { return copy->gameObject().GetComponentInChildren<game::EnemyAudio>(true); });
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->enemy.Get(), copy) << i;
        ASSERT_NE(copy->weapon, nullptr) << i;
        // Read for each copy just before its call, with no frame run until the check, so client
        // 0's shot can't have altered client 1's count over the network. The owner's copy goes
        // from n to n - 1 and the other stays at n.
        const int ammo = copy->weapon->ammo;
        In(i, [&] {
            sound->AttackMotion();
            return 0;
        });
        EXPECT_EQ(copy->weapon->ammo, i == 0 ? ammo - 1 : ammo) << i;
    }
}

}  // namespace
