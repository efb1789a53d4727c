// The online match controller's waiting room on several clients and a room on the hub: the
// countdown, closing the room, the plane and its buffered flight line, the bot avatar, the
// switch to the match scene, the master's receivers and a master who leaves mid-countdown.
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "engine/core/objects/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/character/CharacterControl.h"
#include "game/flow/startup/RPCSender.h"
#include "game/opponents/AIMotor.h"
#include "tests/game/flow/OnlineMatchFixture.h"

namespace matchtest {
namespace {

using game::SrealControlSyem;

// Trace events store a position as a JSON array, so this rebuilds the vector from [x, y, z] in
// that order. The result is compared with a live Plane's fields by exact equality, so nothing is
// rounded here.
engine::Vector3 Vec(const nlohmann::json& j) {
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// Base of the tests that run several clients through the waiting room. Each client has its own
// context, scene and controller, and In picks the client whose context a lambda runs in, so the
// Instance() calls inside it yield that client's objects. Nothing moves between clients except
// while Step or StepUntil runs, so values read without a step in between belong to the same
// moment.
class OnlineWaitingRoomTest : public OnlineMatchFixture {
  protected:
    // True once each listed client is in the match scene, and also for an empty list. The caller
    // names the clients, so one that has left the room can be kept out of the wait.
    bool AllInMatch(std::vector<size_t> who) {
        for (size_t i : who)
            if (SceneOf(i) != "MainScene") return false;
        return true;
    }
    // Network objects of client i created from a template under `prefix`.
    size_t NetObjects(size_t i, const std::string& prefix) {
        return In(i, [&] {
            size_t n = 0;
            // Searching backwards from position 0 can match only at the front, which makes this a
            // prefix test: a path with the prefix further in does not count. Views already marked
            // for destruction are skipped, because the search can still find them.
            for (auto* v : Ctx(i).FindObjectsOfType<net::NetworkView>(true))
                if (v->InstantiationPath().rfind(prefix, 0) == 0 && !v->IsDestroyPending()) ++n;
            return n;
        });
    }
    // Sends a controller call from client `from` to All through RPCSender.
    template <class... P, class... A>
    void SendFrom(size_t from, void (SrealControlSyem::*method)(P...), A... args) {
        In(from, [&] {
            SrealControlSyem* c = SrealControlSyem::Instance().Get();
            // The target All includes the sender, whose own copy runs within this call, so a test
            // may check the sender without stepping first.
            game::RPCSender::CallRPC(c->photonView.Get(), c, method, RemoteTarget::All, args...);
            return 0;
        });
    }
};

TEST_F(OnlineWaitingRoomTest, CountdownClosesTheRoomAt12CreatesThePlaneAt6AndSwitchesEveryClientAt0) {
    EnterAll(3);
    // An ASSERT inside EnterAll leaves only that helper, so the test has to stop itself here
    // before it uses clients that never entered.
    ASSERT_FALSE(HasFatalFailure());
    // The limit is 1350 steps, 45 seconds at 30 steps a second. A countdown that stalls therefore
    // fails the test instead of hanging it.
    ASSERT_TRUE(StepUntil([&] { return AllInMatch({0, 1, 2}); }, 45 * 30));
    Step(2);  // the match scene's starts

    // Client 0 is the master. The count must be exactly one because the countdown stays below 12
    // for many further steps, and closing must not repeat on each of them. The size is asserted,
    // not merely expected, since the next line indexes the list.
    auto closes = Events(0, "room_close");
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0]["waitSeconds"], 12);
    auto planes = Events(0, "plane_create");
    ASSERT_EQ(planes.size(), 1u);
    EXPECT_EQ(planes[0]["waitSeconds"], 6);
    auto masterSwitch = Events(0, "match_switch");
    ASSERT_EQ(masterSwitch.size(), 1u);
    EXPECT_EQ(masterSwitch[0]["by"], "master");
    EXPECT_EQ(masterSwitch[0]["waitSeconds"], 0);
    EXPECT_FALSE(Session(0).CurrentRoom().open);

    // The flight line travels buffered through the plane's own view.
    bool flightLineBuffered = false;
    // The flag gathers over all sends, so one matching event is enough, wherever it stands among
    // the master's other calls.
    for (auto& e : Events(0, "rpc_send"))
        flightLineBuffered |= e["method"] == "SetFlyPointa" && e["target"] == 3;
    EXPECT_TRUE(flightLineBuffered);

    // The master's event is the reference for all three clients. Equality is exact, so a client
    // that worked out a flight line of its own would fail.
    engine::Vector3 left = Vec(planes[0]["left"]), right = Vec(planes[0]["right"]);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        // The master's switch was checked above. The others must record "relay", which shows that
        // they followed the master and did not act on their own countdown.
        if (i > 0) {
            auto switches = Events(i, "match_switch");
            ASSERT_EQ(switches.size(), 1u);
            EXPECT_EQ(switches[0]["by"], "relay");
        }
        // The waiting room's plane came along into the match scene, once.
        ASSERT_EQ(PlaneCount(i), 1u);
        In(i, [&] {
            EXPECT_EQ(game::Plane::Instance()->left, left);
            EXPECT_EQ(game::Plane::Instance()->right, right);
            return 0;
        });
        EXPECT_FALSE(Controller(i)->isWait);
    }

    // Nobody gets into the closed room any more.
    size_t late = AddClient();
    In(late, [&] { return Session(late).Connect("match-test"); });
    // Reaching the lobby first proves that the latecomer's connection works, so the failed join
    // below can be put down to the closed room.
    ASSERT_TRUE(StepUntil([&] { return Session(late).InLobby(); }, 30));
    In(late, [&] { return Session(late).JoinRoom("R"); });
    // These steps give the join time to be answered. Without them the check could pass merely
    // because no answer had come yet.
    Step(10);
    EXPECT_FALSE(Session(late).InRoom());
}

TEST_F(OnlineWaitingRoomTest, AClientJoiningAfterThePlaneWasCreatedReceivesItsFlightLine) {
    EnterAll(2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StepUntil([&] { return !Events(0, "plane_create").empty(); }, 35 * 30));
    // The countdown closes the room before the plane exists, so the room is reopened by hand
    // (the master's controller held still) to let a latecomer in.
    Controller(0)->SetEnabled(false);
    In(0, [&] { return Session(0).SetRoomOpen(true); });
    // The flag is read after a few steps, to show both that the reopening took effect and that
    // nothing has closed the room again.
    Step(3);
    ASSERT_TRUE(Session(0).CurrentRoom().open);

    size_t late = AddClient();
    Enter(late, false);
    ASSERT_FALSE(HasFatalFailure());
    Step(3);
    auto plane = Events(0, "plane_create").front();
    // This client did not exist when the flight line was sent, so it can know the line only from
    // the call the room kept for it.
    ASSERT_EQ(PlaneCount(late), 1u);
    In(late, [&] {
        EXPECT_EQ(game::Plane::Instance()->left, Vec(plane["left"]));
        EXPECT_EQ(game::Plane::Instance()->right, Vec(plane["right"]));
        return 0;
    });
}

TEST_F(OnlineWaitingRoomTest, TheMasterKeepsItsOwnCountdownAndOnlyTheMastersSetWaitTimeCounts) {
    EnterAll(2);
    ASSERT_FALSE(HasFatalFailure());
    // No step runs between this reading and the comparison, so the countdown cannot move and exact
    // equality is fair.
    float masterBefore = Controller(0)->waitSeconds;
    SendFrom(0, &SrealControlSyem::SetWaitTime, 99.0f);
    EXPECT_EQ(Controller(0)->waitSeconds, masterBefore);  // ran on the master, ignored there
    // Polling after every step catches the moment at which 99 arrives, so a later countdown value
    // that replaces it cannot hide it.
    EXPECT_TRUE(StepUntil([&] { return Controller(1)->waitSeconds == 99.0f; }, 5));

    // A client that is not the master cannot set anyone's countdown, its own included.
    SendFrom(1, &SrealControlSyem::SetWaitTime, 2.0f);
    // Checked before any step, this covers the sender's own copy; the checks after the steps cover
    // delivery to the master. They ask only for "not 2", because the countdown goes on and no
    // fixed value could be expected.
    EXPECT_NE(Controller(1)->waitSeconds, 2.0f);
    Step(3);
    EXPECT_NE(Controller(0)->waitSeconds, 2.0f);
    EXPECT_NE(Controller(1)->waitSeconds, 2.0f);
}

TEST_F(OnlineWaitingRoomTest, ExactlyOneBotAvatarStandsInTheWaitingRoomThreeSecondsAfterTheMasterEntered) {
    EnterAll(3);
    ASSERT_FALSE(HasFatalFailure());
    // Six seconds is twice the time the bot needs, which leaves three more in which a second bot
    // would show up.
    Step(6 * 30);
    // Gives the simulated time of the client's first WaitScene load, or -1 if it never loaded one.
    auto enteredWait = [&](size_t i) {
        for (auto& e : Events(i, "scene_load"))
            if (e["scene"] == "WaitScene") return e["t"].get<double>();
        return -1.0;
    };
    std::vector<nlohmann::json> botsMade;
    // Players' avatars are traced under the same event kind, so the path prefix picks out the
    // bots. The default value keeps an event without a path from throwing.
    for (auto& e : Events(0, "net_instantiate"))
        if (e.value("path", std::string()).rfind("EnemyWaitScenePrefabs/", 0) == 0) botsMade.push_back(e);
    ASSERT_EQ(botsMade.size(), 1u);
    EXPECT_EQ(botsMade[0]["roomObject"], true);
    double after = botsMade[0]["t"].get<double>() - enteredWait(0);
    // The lower bound forgives rounding in the summed time. The upper one, about 3.067, allows two
    // steps of 1/30 s for the timer to be noticed.
    EXPECT_GE(after, 3.0 - 1e-6);
    EXPECT_LT(after, 3.0 + 2.0 / 30.0);
    // Only the master created the bot, yet each client must hold one copy of it, since it is a
    // room object.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(NetObjects(i, "EnemyWaitScenePrefabs/"), 1u) << "client " << i;
}

TEST_F(OnlineWaitingRoomTest, TheMastersAliveCountNeverShowsBelowOneAndOthersCannotSetIt) {
    EnterAll(2);
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        float sent;
        float shown;
    };
    // 0 and -3 are raised to 1, while 1.5 stays as it is, so the value is limited but not rounded.
    // The order matters: the last case leaves 1.5 on both clients, and the refused calls below are
    // measured against it.
    for (Case c : {Case{57, 57}, Case{0, 1}, Case{-3, 1}, Case{1.5f, 1.5f}}) {
        SCOPED_TRACE(c.sent);
        SendFrom(0, &SrealControlSyem::SetAliveCount, c.sent);
        Step(3);
        for (size_t i = 0; i < 2; ++i) EXPECT_EQ(Controller(i)->aliveCount, c.shown) << "client " << i;
    }
    // Dropped: a client that is not the master, and a count that is not a number.
    SendFrom(1, &SrealControlSyem::SetAliveCount, 1.0f);
    // Each refused call breaks one rule only: the first has a valid number from the wrong sender,
    // this one the right sender with a bad number. A stored NaN would be caught, as NaN equals
    // nothing.
    SendFrom(0, &SrealControlSyem::SetAliveCount, std::numeric_limits<float>::quiet_NaN());
    Step(3);
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(Controller(i)->aliveCount, 1.5f) << "client " << i;
}

TEST_F(OnlineWaitingRoomTest, AStoredSkinOutsideTheTemplatesFallsBackToTheFirst) {
    struct Case {
        int skin;
        const char* avatar;
    };
    // 2 names an existing template, while 9 and -1 lie beyond either end and both give Player0.
    for (Case c : {Case{2, "PlayerPrefab/Player2"}, Case{9, "PlayerPrefab/Player0"},
                   Case{-1, "PlayerPrefab/Player0"}}) {
        SCOPED_TRACE(c.skin);
        size_t i = AddClient();
        In(i, [&] {
            // The skin has to be stored before Enter, because the avatar is created on the way
            // into the room.
            engine::PlayerPrefs::SetInt("Skin", c.skin);
            return 0;
        });
        // Every case uses a new client and a room of its own, so the events read below hold this
        // case's avatar alone.
        Enter(i, true, "Skin" + std::to_string(i));
        ASSERT_FALSE(HasFatalFailure());
        Step(2);
        std::vector<std::string> avatars;
        // Room objects such as the bot are left out. ElementsAre then demands exactly one avatar,
        // so a second one would fail even with the right path.
        for (auto& e : Events(i, "net_instantiate"))
            if (e["roomObject"] == false) avatars.push_back(e["path"]);
        EXPECT_THAT(avatars, ::testing::ElementsAre(c.avatar));
        In(i, [&] { return Service(i).LeaveRoom(); });
        Step(2);
    }
}

// The parameter is the number of seconds left on the countdown when the master leaves.
class MasterLeavesTest : public OnlineWaitingRoomTest, public ::testing::WithParamInterface<float> {};

TEST_P(MasterLeavesTest, TheNewMasterCarriesOnWithOnePlane) {
    const float leaveAt = GetParam();
    EnterAll(3);
    ASSERT_FALSE(HasFatalFailure());
    // The countdown falls in fractions of a second and may step over the exact value, hence "at
    // most" and not "equal".
    ASSERT_TRUE(StepUntil([&] { return Controller(0)->waitSeconds <= leaveAt; }, 35 * 30));
    // Read from the trace before the master leaves. It decides below which client's events must
    // hold the plane.
    bool planeBefore = !Events(0, "plane_create").empty();
    In(0, [&] { return Service(0).LeaveRoom(); });

    ASSERT_TRUE(StepUntil([&] { return AllInMatch({1, 2}); }, 40 * 30));
    EXPECT_TRUE(Session(1).IsMasterClient());
    EXPECT_FALSE(Session(1).CurrentRoom().open);
    // The plane is the old master's when it had made one, else the new master's; never two.
    EXPECT_EQ(Events(1, "plane_create").size(), planeBefore ? 0u : 1u);
    // With a plane already made, the old master had closed the room earlier, at 12, so nothing is
    // asked of the new one here. Otherwise the new master must do the closing itself, once.
    if (!planeBefore) {
        EXPECT_EQ(Events(1, "room_close").size(), 1u);
    }
    auto made = planeBefore ? Events(0, "plane_create").front() : Events(1, "plane_create").front();
    // Both remaining clients must show the line of whichever master made the plane, so a change of
    // master may neither redraw nor lose it.
    for (size_t i : {1u, 2u}) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_EQ(PlaneCount(i), 1u);
        In(i, [&] {
            EXPECT_EQ(game::Plane::Instance()->left, Vec(made["left"]));
            EXPECT_EQ(game::Plane::Instance()->right, Vec(made["right"]));
            return 0;
        });
    }
}

// 20 lies above 12, so the room is still open and there is no plane. 5 lies below 6, so the room
// is closed and the plane exists.
INSTANTIATE_TEST_SUITE_P(BeforeTheRoomClosesAndAfterThePlane, MasterLeavesTest,
                         ::testing::Values(20.0f, 5.0f));

// Receivers called the way the room calls them (as local calls), on a match scene without a
// room: values from the wire are checked before use.
TEST_F(OnlineWaitingRoomTest, SetBeginCountsOnlyFromAPlayerWhoHasACharacter) {
    EnterAll(2);
    if (HasFatalFailure()) return;
    // Sent to Others, the call does not run on client 1 itself; what counts is whether the
    // master's controller accepts it.
    auto sendBegin = [&] {
        In(1, [&] {
            SrealControlSyem* c = Controller(1);
            game::RPCSender::CallRPC(c->GetComponent<net::NetworkView>(), c, &SrealControlSyem::SetBegin,
                                     RemoteTarget::Others, true);
            return 0;
        });
        Step(3);
    };
    // Client 1 gives up its character: its word no longer starts the match.
    In(1, [&] {
        // Client 1 also sees the other player's character, so only a view of its own may be
        // destroyed.
        for (auto* character : Ctx(1).FindObjectsOfType<game::CharacterControl>(true))
            if (auto* view = character->GetComponent<net::NetworkView>(); view && view->isMine())
                Service(1).Destroy(character->gameObject());
        return 0;
    });
    // The master must have seen the character go before the call arrives, or it would still find
    // one and accept.
    Step(3);
    sendBegin();
    EXPECT_FALSE(Controller(0)->isBegin);
    // With a character again, it does.
    In(1, [&] {
        return Service(1).Instantiate("PlayerPrefab/Player0", {0, 0, 0}, engine::Quaternion::identity());
    });
    Step(3);
    sendBegin();
    EXPECT_TRUE(Controller(0)->isBegin);
}

// One client with the match scene loaded directly and no room, so the receivers can be called as
// plain methods and their checks on values tested apart from any sender.
class ControllerReceiversTest : public OnlineMatchFixture {
  protected:
    void SetUp() override {
        AddClient();
        In(0, [&] { return Ctx(0).LoadSceneNow("MainScene"); });
        Step(1);
        c = Controller(0);
        ASSERT_NE(c, nullptr);
    }
    SrealControlSyem* c = nullptr;
};

TEST_F(ControllerReceiversTest, WireValuesOutsideTheirRangesAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    In(0, [&] {
        struct IndexCase {
            int sent;
            int kept;
        };
        // -1 and 100 are the accepted ends of the range. Each refused value must leave the
        // previous one standing, so 101 and -2 both keep 100, and the final 7 shows that a refusal
        // does not block later calls.
        for (IndexCase k : {IndexCase{-1, -1}, IndexCase{100, 100}, IndexCase{101, 100}, IndexCase{-2, 100},
                            IndexCase{7, 7}}) {
            c->SetDownPosIndex(k.sent);
            EXPECT_EQ(c->downPosIndex, k.kept) << k.sent;
        }
        // The first call sets the values to be kept. Each later call has one bad number among five
        // good ones, and a partial store would turn WaveSpeed(2) from 0.01 into 1, so the call
        // must be refused whole.
        c->SetSpeed(0.01f, 2, 0.02f, 3, 0.03f, 4);
        c->SetSpeed(1, 1, 1, nan, 1, 1);
        c->SetSpeed(1, 1, 1, 1, 1, inf);
        EXPECT_EQ(c->WaveSpeed(2), 0.01f);
        EXPECT_EQ(c->WaveMoveSpeed(4), 4.0f);

        c->waitSeconds = 30;
        c->SetWaitTime(nan);
        EXPECT_EQ(c->waitSeconds, 30.0f);
        c->SetWaitTime(12);
        EXPECT_EQ(c->waitSeconds, 12.0f);

        // A bomb would add an object to the context, so an unchanged count shows that none was
        // made.
        int bombsBefore = static_cast<int>(Ctx(0).ObjectCount());
        c->CreateBomb({nan, 0, 0});
        EXPECT_EQ(static_cast<int>(Ctx(0).ObjectCount()), bombsBefore);

        // The timer starts at 12 because an accepted report sets it to 0; starting from 0, a
        // wrongly accepted kind 7 would not show in it.
        c->reportTimer = 12;
        c->isReport = false;
        c->ReportDeathInfo("a", "b", 7);  // no such kind of line
        EXPECT_EQ(c->reportTimer, 12.0f);
        EXPECT_FALSE(c->isReport);
        c->ReportDeathInfo("a", "b", 0);
        EXPECT_EQ(c->reportTimer, 0.0f);
        EXPECT_TRUE(c->isReport);
        return 0;
    });
}

TEST_F(ControllerReceiversTest, SetBeginOnlyBeginsAndShowsTheCircle) {
    ASSERT_TRUE(c->duQuan);
    EXPECT_FALSE(c->duQuan->activeSelf());  // hidden at the match scene's start
    In(0, [&] {
        c->SetBegin(false);
        EXPECT_FALSE(c->isBegin);
        c->SetBegin(true);
        EXPECT_TRUE(c->isBegin);
        EXPECT_TRUE(c->duQuan->activeSelf());
        // Beginning is one-way: after a true, a later false changes nothing.
        c->SetBegin(false);
        EXPECT_TRUE(c->isBegin);
        return 0;
    });
}

TEST_F(ControllerReceiversTest, SetAIActiveBringsBackOnlyTheRetiredBotWithThatId) {
    In(0, [&] {
        engine::GameObject& bot = Ctx(0).CreateGameObject("Bot");
        bot.SetActive(false);
        bot.AddComponent<net::NetworkView>().viewID = 4242;
        auto& motor = bot.AddComponent<game::AIMotor>();
        // Puts the bot in the state the receiver looks for: inactive, listed here, and known by
        // its view id. The wrong id 17 is tried first, while the bot is still inactive and a
        // mistaken match would show.
        c->deathAIObjList.push_back(&bot);

        c->SetAIActive(17, {1, 2, 3});
        EXPECT_FALSE(bot.activeSelf());
        c->SetAIActive(4242, {5, 0, -5});
        EXPECT_TRUE(bot.activeSelf());
        EXPECT_FALSE(motor.weaponOnActive);
        EXPECT_EQ(bot.transform().position(), (engine::Vector3{5, 0, -5}));
        return 0;
    });
}

}  // namespace
}  // namespace matchtest
