// The room-state relay: the name list's lifetime, the master-only room-wide values, and the
// scene switch it releases (also when it arrives before the waiting room's preload exists).
#include <gmock/gmock.h>

#include "game/flow/startup/RPCSender.h"
#include "tests/game/flow/OnlineMatchFixture.h"

namespace matchtest {
namespace {

using game::GameControlReceiver;

class RelayTest : public OnlineMatchFixture {
  protected:
    size_t Count(size_t i, const std::string& kind, const std::string& method) {
        size_t n = 0;
        for (auto& e : Events(i, kind)) n += e["method"] == method;
        return n;
    }
};

TEST_F(RelayTest, TheNameListIsEmptiedInTheLobbyAndTheLoadingSceneOnly) {
    struct Case {
        const char* scene;
        bool emptied;
    };
    for (Case c : {Case{"WaitScene", false}, Case{"BeginScene", true}, Case{"LoadingScene", true}}) {
        SCOPED_TRACE(c.scene);
        size_t i = AddClient();
        GameControlReceiver* relay = Relay(i);
        ASSERT_NE(relay, nullptr);
        relay->useNameList = {"Ann", "Bob"};
        In(i, [&] { return Ctx(i).LoadScene(c.scene); });
        Step(1);
        ASSERT_EQ(SceneOf(i), c.scene);
        ASSERT_EQ(Relay(i), relay);  // the relay outlives every load
        EXPECT_EQ(relay->useNameList.empty(), c.emptied);
    }
}

TEST_F(RelayTest, NamesInUseCompareExactly) {
    AddClient();
    GameControlReceiver* relay = Relay(0);
    relay->useNameList = {"Ann", "李雷"};
    EXPECT_TRUE(relay->IsCurNameRepeat("Ann"));
    EXPECT_TRUE(relay->IsCurNameRepeat("李雷"));
    for (const char* other : {"ann", "Ann ", "An", ""}) EXPECT_FALSE(relay->IsCurNameRepeat(other)) << other;
}

TEST_F(RelayTest, RoomWideValuesAreTakenFromTheMasterOnly) {
    EnterAll(2);
    ASSERT_FALSE(HasFatalFailure());
    auto sendDuQuan = [&](size_t from, int index) {
        In(from, [&] {
            GameControlReceiver::_instance()->SendDuQuan(index);
            return 0;
        });
        Step(3);
    };
    sendDuQuan(0, 3);
    EXPECT_EQ(Relay(0)->duQuanIndex(), 3);
    EXPECT_EQ(Relay(1)->duQuanIndex(), 3);
    sendDuQuan(1, 1);   // not the master: dropped everywhere, its own copy included
    sendDuQuan(0, -4);  // not an index
    EXPECT_EQ(Relay(0)->duQuanIndex(), 3);
    EXPECT_EQ(Relay(1)->duQuanIndex(), 3);

    // The plane line is buffered: a client that was not there yet gets it too.
    In(0, [&] {
        GameControlReceiver::_instance()->SendPlaneLeftRight({1, 2, 3}, {4, 5, 6});
        return 0;
    });
    Step(3);
    EXPECT_EQ(Relay(1)->planeLeft(), (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(Relay(1)->planeRight(), (engine::Vector3{4, 5, 6}));
    size_t late = AddClient();
    Enter(late, false);
    ASSERT_FALSE(HasFatalFailure());
    Step(2);
    EXPECT_EQ(Relay(late)->planeRight(), (engine::Vector3{4, 5, 6}));

    // Only the master can release the waiting room.
    In(1, [&] {
        GameControlReceiver::_instance()->SendGoToMainScene();
        return 0;
    });
    Step(5);
    EXPECT_EQ(SceneOf(late), "WaitScene");
    EXPECT_FALSE(Relay(late)->goToMainPending());
}

TEST_F(RelayTest, TheMasterSendsTheSwitchOncePerMatchSceneLoad) {
    EnterAll(2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StepUntil([&] { return SceneOf(0) == "MainScene" && SceneOf(1) == "MainScene"; }, 45 * 30));
    Step(5);
    EXPECT_EQ(Count(0, "rpc_send", "GoToMainScene"), 1u);
    EXPECT_EQ(Count(1, "rpc_send", "GoToMainScene"), 0u);
    EXPECT_EQ(Count(1, "rpc_recv", "GoToMainScene"), 1u);
    // The master's own match-scene controller holds no preload; nothing is left pending.
    EXPECT_EQ(Controller(0)->operation, nullptr);
    EXPECT_FALSE(Relay(0)->goToMainPending());
}

TEST_F(RelayTest, ASwitchThatArrivesBeforeThePreloadIsHonouredWhenThePreloadStarts) {
    AddClient();
    Enter(0, true);
    ASSERT_FALSE(HasFatalFailure());
    size_t slow = AddClient();
    In(slow, [&] { return Session(slow).Connect("match-test"); });
    ASSERT_TRUE(StepUntil([&] { return Session(slow).InLobby(); }, 30));
    In(slow, [&] { return Session(slow).JoinRoom("R"); });
    // The waiting room is up but its controller has not started: no preload yet.
    ASSERT_TRUE(StepUntil([&] { return SceneOf(slow) == "WaitScene"; }, 30));
    ASSERT_NE(Controller(slow), nullptr);
    ASSERT_EQ(Controller(slow)->operation, nullptr);
    In(slow, [&] {
        GameControlReceiver::_instance()->GoToMainScene();
        return 0;
    });
    EXPECT_TRUE(Relay(slow)->goToMainPending());

    // The client switches on its own preload while the master still counts down.
    ASSERT_TRUE(StepUntil([&] { return SceneOf(slow) == "MainScene"; }, 10));
    EXPECT_EQ(SceneOf(0), "WaitScene");
    EXPECT_FALSE(Relay(slow)->goToMainPending());
    auto switches = Events(slow, "match_switch");
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0]["by"], "relay");

    // The master never takes the relay's switch for itself.
    In(0, [&] {
        GameControlReceiver::_instance()->GoToMainScene();
        return 0;
    });
    EXPECT_FALSE(Relay(0)->goToMainPending());
    EXPECT_FALSE(Controller(0)->operation->allowSceneActivation);
}

}  // namespace
}  // namespace matchtest
