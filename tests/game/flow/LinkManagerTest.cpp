// The room connector: which room it joins or creates, the join retry, the held incoming queue
// while the waiting scene loads, and the return to the lobby on a lost connection.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "tests/game/flow/StartupFlowFixture.h"

namespace {

using game::LinkManager;

class LinkManagerTest : public flowtest::StartupFlowFixture {
  protected:
    // A room made by a bare session, with `others` more players joining it.
    void MakeRoom(const std::string& name, uint16_t maxPlayers, int others, bool open) {
        net::RoomClient& owner = AddRawClient();
        owner.Connect("BattleRoyale");
        ASSERT_TRUE(StepUntil([&] { return owner.InLobby(); }, 30));
        owner.CreateRoom(name, {maxPlayers, true, true});
        ASSERT_TRUE(StepUntil([&] { return owner.InRoom(); }, 30));
        for (int i = 0; i < others; ++i) {
            net::RoomClient& other = AddRawClient();
            other.Connect("BattleRoyale");
            ASSERT_TRUE(StepUntil([&] { return other.InLobby(); }, 30));
            other.JoinRoom(name);
            ASSERT_TRUE(StepUntil([&] { return other.InRoom(); }, 30));
        }
        if (!open) {
            owner.SetRoomOpen(false);
            ASSERT_TRUE(StepUntil([&] { return !owner.CurrentRoom().open; }, 30));
        }
    }
};

TEST_F(LinkManagerTest, ChoosesTheFirstOpenRoomWithAFreePlace) {
    struct Case {
        const char* what;
        std::vector<net::RoomInfo> rooms;
        int chosen;
    };
    const std::vector<Case> cases = {
        {"no rooms", {}, -1},
        {"closed and full skipped",
         {{"Closed", false, true, 1, 100},
          {"Full", true, true, 100, 100},
          {"A", true, true, 3, 100},
          {"B", true, true, 1, 100}},
         2},
        {"only closed or full", {{"Closed", false, true, 0, 100}, {"Full", true, true, 2, 2}}, -1},
        {"first of several", {{"A", true, true, 99, 100}, {"B", true, true, 0, 100}}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(LinkManager::ChooseRoom(c.rooms), c.chosen) << c.what;
}

TEST_F(LinkManagerTest, JoinsTheFirstEligibleRoomOnTheService) {
    AddFlowScenes();
    MakeRoom("Closed", 100, 0, false);
    MakeRoom("Full", 2, 1, true);
    MakeRoom("Open1", 100, 0, true);
    MakeRoom("Open2", 100, 0, true);
    engine::Context& ctx = AddClient();
    LinkManager& link = AddLinkManager(ctx);
    ASSERT_TRUE(ctx.LoadSceneNow("LoadingScene"));
    ASSERT_TRUE(StepUntil([&] { return Service(0).Session().InRoom(); }, 5 * 30));
    EXPECT_EQ(Service(0).Session().CurrentRoom().name, "Open1");
    std::vector<std::string> listed;
    for (auto& r : link.roomInfos) listed.push_back(r.name);
    EXPECT_EQ(listed, (std::vector<std::string>{"Closed", "Full", "Open1", "Open2"}));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("isDisconnect", -1), 0);
}

TEST_F(LinkManagerTest, CreatesAFreshRoomWhenNoneFitsOrTheJoinFails) {
    AddFlowScenes();
    engine::Context& ctx = AddClient();
    LinkManager& link = AddLinkManager(ctx);
    link.randomStr = "XY";
    // A loading scene without its driver: the test drives the connector.
    content->AddScene("LoadingScene", {{"objects", nlohmann::json::array()}});
    ctx.LoadSceneNow("LoadingScene");
    link.StartConnectToPhoton();
    ASSERT_TRUE(StepUntil([&] { return Service(0).Session().InRoom(); }, 5 * 30));
    const std::regex fresh("GameRoom[XY]{10}");
    const net::RoomInfo first = Service(0).Session().CurrentRoom();
    EXPECT_TRUE(std::regex_match(first.name, fresh)) << first.name;
    EXPECT_EQ(first.maxPlayers, 100);
    EXPECT_TRUE(Service(0).Session().IsMasterClient());

    // A failed join (the room filled up or closed meanwhile) creates another fresh room at once.
    Service(0).Session().ResumeIncoming();  // held since the join, as no waiting scene loads here
    Service(0).LeaveRoom();
    ASSERT_TRUE(StepUntil([&] { return Service(0).Session().InLobby(); }, 30));
    link.CancelInvoke();  // the lobby's own search, 0.5 s later, is not what this checks
    link.OnJoinRoomFailed(net::ErrorCode::GameFull, "full");
    ASSERT_TRUE(StepUntil([&] { return Service(0).Session().InRoom(); }, 30));
    const std::string second = Service(0).Session().CurrentRoom().name;
    EXPECT_TRUE(std::regex_match(second, fresh)) << second;
    EXPECT_NE(second, first.name);
}

TEST_F(LinkManagerTest, JoinRetryEndsWithTheConnectionOrTheLoadingScene) {
    AddFlowScenes();
    net::LinkSettings slow;
    slow.latencySteps = 60;  // two seconds each way: the connection stays not ready for a while
    engine::Context& ctx = AddClient(true, slow);
    LinkManager& link = AddLinkManager(ctx);
    ctx.LoadSceneNow("LoadingScene");
    Service(0).Session().Connect(link.lobbyName);

    link.CreateOrJoinRoom();
    EXPECT_TRUE(link.IsInvoking("CreateOrJoinRoom")) << "retried while connecting";
    Step(40);
    EXPECT_TRUE(link.IsInvoking("CreateOrJoinRoom")) << "still retrying";

    // A disconnect ends it.
    Service(0).Disconnect();
    Step(20);
    EXPECT_FALSE(link.IsInvoking("CreateOrJoinRoom"));

    // So does leaving the loading scene.
    Service(0).Session().Connect(link.lobbyName);
    link.CreateOrJoinRoom();
    ASSERT_TRUE(link.IsInvoking("CreateOrJoinRoom"));
    ctx.LoadScene("BeginScene");
    Step(20);
    EXPECT_FALSE(link.IsInvoking("CreateOrJoinRoom"));
}

// The search belongs to the loading scene: a lobby reached from any other scene is left again,
// without a room and without the lost-connection notice.
TEST_F(LinkManagerTest, ALobbyJoinedOutsideTheLoadingSceneDisconnects) {
    AddFlowScenes();
    engine::Context& ctx = AddClient();
    LinkManager& link = AddLinkManager(ctx);
    ASSERT_TRUE(ctx.LoadSceneNow("BeginScene"));
    link.StartConnectToPhoton();
    ASSERT_NE(Service(0).Session().State(), net::ClientState::Disconnected);
    Step(60);
    EXPECT_FALSE(Service(0).Session().IsConnected());
    EXPECT_FALSE(Service(0).Session().InRoom());
    EXPECT_FALSE(link.IsInvoking("CreateOrJoinRoom"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("isDisconnect"));
    EXPECT_EQ(ctx.ActiveScene().name, "BeginScene");
}

TEST_F(LinkManagerTest, HoldsRoomEventsUntilTheWaitingSceneAndSurvivesNoSubscriber) {
    AddFlowScenes();
    engine::Context& ctx = AddClient();
    LinkManager& link = AddLinkManager(ctx);
    ctx.LoadSceneNow("BeginScene");
    ctx.LoadSceneNow("LoadingScene");
    // The loading scene's driver would subscribe only at its decision; joining before it (or
    // with no driver at all) raises OnJoinedRoomEvent with nobody listening.
    Loader(0)->CancelInvoke();
    EXPECT_EQ(link.OnJoinedRoomEvent.SubscriberCount(), 0u);
    link.StartConnectToPhoton();
    ASSERT_TRUE(StepUntil([&] { return Service(0).Session().InRoom(); }, 5 * 30));
    EXPECT_TRUE(Service(0).Session().IsIncomingPaused());
    ctx.LoadScene("WaitScene");
    Step();
    EXPECT_EQ(ctx.ActiveScene().name, "WaitScene");
    EXPECT_FALSE(Service(0).Session().IsIncomingPaused());
    EXPECT_EQ(LinkManager::_instance().Get(), &link) << "kept across the loads";
}

TEST_F(LinkManagerTest, LostConnectionSetsIsDisconnectAndOpensTheLobby) {
    AddFlowScenes();
    engine::Context& ctx = AddClient();
    AddLinkManager(ctx);
    ASSERT_TRUE(ctx.LoadSceneNow("LoadingScene"));
    ASSERT_TRUE(StepUntil([&] { return ctx.ActiveScene().name == "WaitScene"; }, 10 * 30));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("isDisconnect", -1), 0);

    ASSERT_EQ(hub.OpenLinks().size(), 1u);
    hub.BreakLink(hub.OpenLinks().front());
    ASSERT_TRUE(StepUntil([&] { return ctx.ActiveScene().name == "BeginScene"; }, 30));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("isDisconnect", -1), 1);
    EXPECT_TRUE(ctx.Log().Contains("ConnectionLost"));
    EXPECT_FALSE(Service(0).Session().IsConnected());

    // Regaining the application's focus clears the flag.
    LinkManager::_instance()->OnApplicationFocus(true);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("isDisconnect", -1), 0);
}

}  // namespace
