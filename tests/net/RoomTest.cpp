// Room behaviour over the in-process hub: lobby, joining, target groups, buffered calls,
// ownership, master hand-over, the paused queue, sender stamping and connection failures.
#include <gmock/gmock.h>

#include <set>

#include "HubFixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace net::test {
namespace {

using RoomTest = HubFixture;

TEST_F(RoomTest, CallbacksArriveOneFrameLaterNeverInsideTheCall) {
    Add();
    ASSERT_TRUE(C(0).Connect("1.0"));
    EXPECT_THAT(Ev(0), IsEmpty());
    Frame();  // the hello reaches the room at the end of this frame
    EXPECT_THAT(Ev(0), IsEmpty());
    Frame();
    EXPECT_THAT(Take(0), ElementsAre("connected", "lobby"));
    ASSERT_TRUE(C(0).CreateRoom("R", {}));
    EXPECT_FALSE(C(0).InRoom());
    EXPECT_FALSE(C(0).IsConnectedAndReady());
    Frames(2);
    EXPECT_THAT(Take(0), ElementsAre("joined"));
    EXPECT_TRUE(C(0).IsMasterClient());
    EXPECT_EQ(C(0).LocalActor(), 1);
    EXPECT_EQ(C(0).CurrentRoom().maxPlayers, 100);
}

TEST_F(RoomTest, RoomListIsStableAndJoinFailuresSayWhy) {
    for (int i = 0; i < 4; ++i) Add();
    EnterRoom(0, "B", true);
    EnterRoom(1, "A", true);
    ConnectToLobby(2);
    ConnectToLobby(3);
    // A full room and a closed one.
    ASSERT_TRUE(C(1).SetRoomOpen(false));
    Frames(3);
    ASSERT_EQ(C(2).RoomList().size(), 2u);
    EXPECT_EQ(C(2).RoomList()[0], (RoomInfo{"B", true, true, 1, 100}));  // creation order, not by name
    EXPECT_EQ(C(2).RoomList()[1], (RoomInfo{"A", false, true, 1, 100}));

    struct Case {
        std::string room;
        std::string expected;
    } cases[] = {{"A", "joinFailed:GameClosed"}, {"nope", "joinFailed:GameDoesNotExist"}};
    for (auto& c : cases) {
        Take(2);
        ASSERT_TRUE(C(2).JoinRoom(c.room));
        Frames(2);
        EXPECT_THAT(Take(2), ElementsAre(c.expected)) << c.room;
        EXPECT_TRUE(C(2).InLobby());
    }
    ASSERT_TRUE(C(2).CreateRoom("B", {}));
    Frames(2);
    EXPECT_THAT(Take(2), ElementsAre("createFailed:GameIdAlreadyExists"));
    ASSERT_TRUE(C(2).CreateRoom("C", RoomOptions{1, true, true}));
    Frames(2);
    ASSERT_TRUE(C(3).JoinRoom("C"));
    Frames(2);
    EXPECT_THAT(Take(3), ElementsAre("joinFailed:GameFull"));
    // An invisible room is joinable by name but not listed.
    ASSERT_TRUE(C(3).CreateRoom("hidden", RoomOptions{10, false, true}));
    Frames(3);
    for (auto& r : C(0).RoomList()) EXPECT_NE(r.name, "hidden");
}

// Who receives a call of each target group, sent by the master (actor 1) or by actor 2.
// The sender's own run is the view layer's (ranLocally); the room never echoes it.
TEST_F(RoomTest, TargetGroups) {
    struct Case {
        size_t sender;
        RemoteTarget target;
        std::vector<size_t> receivers;
    } cases[] = {
        {0, RemoteTarget::All, {1, 2}},
        {0, RemoteTarget::Others, {1, 2}},
        {0, RemoteTarget::MasterClient, {}},
        {0, RemoteTarget::AllBuffered, {1, 2}},
        {0, RemoteTarget::OthersBuffered, {1, 2}},
        {1, RemoteTarget::All, {0, 2}},
        {1, RemoteTarget::Others, {0, 2}},
        {1, RemoteTarget::MasterClient, {0}},
        {1, RemoteTarget::AllBuffered, {0, 2}},
        {1, RemoteTarget::OthersBuffered, {0, 2}},
    };
    Room(3);
    for (auto& c : cases) {
        bool master = C(c.sender).IsMasterClient();
        bool ranLocally = c.target == RemoteTarget::All || c.target == RemoteTarget::AllBuffered ||
                          (c.target == RemoteTarget::MasterClient && master);
        ASSERT_TRUE(C(c.sender).SendRpc(5, Mid("Ping"), c.target, {}, ranLocally));
        Frames(2);
        for (size_t i = 0; i < 3; ++i) {
            bool expected = std::find(c.receivers.begin(), c.receivers.end(), i) != c.receivers.end();
            auto got = Take(i);
            EXPECT_EQ(got.size(), expected ? 1u : 0u)
                << "sender " << c.sender << " target " << RemoteTargetName(c.target) << " receiver " << i;
        }
    }
    // A late joiner gets the master's two buffered calls, in the order they were sent; actor 2
    // neither was master nor controlled the scene view, so its calls reached the members present
    // but are not kept.
    Add();
    EnterRoom(3, "R", false);
    auto late = Take(3);
    std::erase(late, "joined");
    EXPECT_THAT(late, ElementsAre("rpc:Ping:5:s1:MC", "rpc:Ping:5:s1:MC"));
}

TEST_F(RoomTest, MasterClientCallReachesANewMasterThatDidNotKnowYet) {
    Room(2);
    // Actor 1 leaves; actor 2 sends to the master before it learns it is master itself.
    C(0).Disconnect();
    ASSERT_FALSE(C(1).IsMasterClient());
    ASSERT_TRUE(C(1).SendRpc(5, Mid("Ask"), RemoteTarget::MasterClient, {}, false));
    Frames(2);
    EXPECT_THAT(Take(1), ElementsAre("playerLeft:1", "master:2", "rpc:Ask:5:s2:MC"));
}

TEST_F(RoomTest, BufferedCallsReachLateJoinerAfterTheirObjectAndGoWithIt) {
    Room(2);
    int32_t plane = C(0).AllocateViewId();
    int32_t box = C(1).AllocateViewId();
    EXPECT_EQ(plane, 100001);
    EXPECT_EQ(box, 200001);
    ASSERT_TRUE(C(0).Instantiate("Plane", {plane}, {}, {}, true));
    ASSERT_TRUE(C(0).SendRpc(plane, Mid("SetFlyPointa"), RemoteTarget::AllBuffered,
                             {engine::Vector3{1, 2, 3}, engine::Vector3{4, 5, 6}}, true));
    ASSERT_TRUE(C(1).Instantiate("GameProps/Props/Box", {box}, {}, {}, false));
    ASSERT_TRUE(C(1).SendRpc(box, Mid("SetPlayerDropItemToBox"), RemoteTarget::OthersBuffered,
                             {int32_t{3}, std::string("AKM"), int32_t{30}, int32_t{90}}, true));
    ASSERT_TRUE(
        C(0).SendRpc(plane, Mid("OnGetPlaneLeftRight"), RemoteTarget::AllBuffered, {int32_t{7}}, true));
    ASSERT_TRUE(C(0).SendRpc(plane, Mid("NotKept"), RemoteTarget::All, {}, true));
    Frames(2);
    Add();
    EnterRoom(2, "R", false);
    // Acceptance order: the hub hands the room each link's frames in turn.
    EXPECT_THAT(Take(2),
                ElementsAre("joined", "inst:Plane:100001:o0", "rpc:SetFlyPointa:100001:s1:MC:?:?",
                            "rpc:OnGetPlaneLeftRight:100001:s1:MC:7", "inst:GameProps/Props/Box:200001:o2",
                            "rpc:SetPlayerDropItemToBox:200001:s2:-C:3:AKM:30:90"));

    // Destroyed objects take their buffered calls with them; a view destroyed only by the
    // network is gone for the next joiner.
    Take(0);
    ASSERT_TRUE(C(1).Destroy(box));
    Frames(2);
    EXPECT_THAT(Take(0), ElementsAre("destroyed:200001"));
    EXPECT_EQ(hub.Server().OwnerOf("1.0", "R", box), -1);
    Add();
    EnterRoom(3, "R", false);
    EXPECT_THAT(Take(3), ElementsAre("joined", "inst:Plane:100001:o0", "rpc:SetFlyPointa:100001:s1:MC:?:?",
                                     "rpc:OnGetPlaneLeftRight:100001:s1:MC:7"));
}

TEST_F(RoomTest, DestroyIsAllowedToOwnerAndMasterOnly) {
    Room(3);
    int32_t a = C(1).AllocateViewId();
    int32_t b = C(1).AllocateViewId();
    ASSERT_TRUE(C(1).Instantiate("PlayerPrefab/A", {a}, {}, {}, false));
    ASSERT_TRUE(C(1).Instantiate("PlayerPrefab/B", {b}, {}, {}, false));
    Frames(2);
    Take(0);
    Take(2);
    EXPECT_FALSE(C(2).Destroy(a));  // neither owner nor master: refused before it is sent
    auto before = hub.Server().Stats().refusedRequests;
    ASSERT_TRUE(C(0).Destroy(a));  // the master may
    ASSERT_TRUE(C(1).Destroy(b));  // the owner may
    Frames(2);
    EXPECT_THAT(Take(2), ElementsAre("destroyed:" + std::to_string(a), "destroyed:" + std::to_string(b)));
    EXPECT_EQ(hub.Server().Stats().refusedRequests, before);
    // Calls to a destroyed view are refused by the room.
    Take(0);
    ASSERT_TRUE(C(1).SendRpc(a, Mid("Late"), RemoteTarget::All, {}, true));
    Frames(2);
    EXPECT_THAT(Take(0), IsEmpty());
    EXPECT_EQ(hub.Server().Stats().refusedRequests, before + 1);
}

TEST_F(RoomTest, LeavingPlayersObjectsStayOwnerlessAndFollowTheMaster) {
    Room(3);
    int32_t character = C(1).AllocateViewId();
    ASSERT_TRUE(C(1).Instantiate("PlayerPrefab/Man", {character}, {}, {}, false));
    int32_t bot = C(0).AllocateViewId();
    ASSERT_TRUE(C(0).Instantiate("EnemyPrefabs/Bot", {bot}, {}, {}, true));
    Frames(2);
    EXPECT_TRUE(C(1).IsMine(character));
    EXPECT_FALSE(C(2).IsMine(character));
    EXPECT_TRUE(C(0).IsMine(bot));
    EXPECT_FALSE(C(1).IsMine(bot));

    Take(1);
    ASSERT_TRUE(C(1).LeaveRoom());
    EXPECT_FALSE(C(1).InRoom());
    EXPECT_FALSE(C(1).IsConnectedAndReady());
    EXPECT_FALSE(C(1).IsMine(character));
    Frames(2);
    EXPECT_EQ(C(0).OwnerOf(character), 0);
    EXPECT_TRUE(C(0).IsMine(character));  // ownerless: the master controls it
    EXPECT_EQ(hub.Server().OwnerOf("1.0", "R", character), 0);

    // The master leaves: the lowest remaining actor takes over room objects and ownerless ones.
    Take(2);
    C(0).Disconnect();
    Frames(2);
    EXPECT_THAT(Take(2), ElementsAre("playerLeft:1", "master:3"));
    EXPECT_TRUE(C(2).IsMasterClient());
    EXPECT_TRUE(C(2).IsMine(bot));
    EXPECT_TRUE(C(2).IsMine(character));
    // The new master instantiates from its own range: no id of the old master is reused.
    int32_t next = C(2).AllocateViewId();
    EXPECT_EQ(ActorOfViewId(next), 3);
    EXPECT_TRUE(C(2).Instantiate("EnemyPrefabs/Bot", {next}, {}, {}, true));
    // The leaver saw leftRoom and is back in the lobby, with no connection failure.
    EXPECT_THAT(Take(1), ElementsAre("left", "lobby"));
}

TEST_F(RoomTest, SenderStampIsTheRoomsAndSurvivesBufferedReplayAcrossAMasterSwitch) {
    Room(3);
    int32_t view = C(1).AllocateViewId();
    ASSERT_TRUE(C(1).Instantiate("PlayerPrefab/Man", {view}, {}, {}, false));
    ASSERT_TRUE(
        C(0).SendRpc(5, Mid("SetBegin"), RemoteTarget::AllBuffered, {true}, true));  // master, scene view
    ASSERT_TRUE(C(2).SendRpc(5, Mid("SetBegin"), RemoteTarget::AllBuffered, {true}, true));  // not master
    ASSERT_TRUE(
        C(1).SendRpc(view, Mid("UpdateHP"), RemoteTarget::OthersBuffered, {50.0f}, true));  // controller
    ASSERT_TRUE(
        C(2).SendRpc(view, Mid("UpdateHP"), RemoteTarget::OthersBuffered, {0.0f}, true));  // not controller
    Frames(2);
    // The wire request carries no stamp fields at all: a client cannot claim to be master.
    msg::Rpc forged{view, Mid("UpdateHP"), RemoteTarget::All, true, {}};
    auto bytes = Encode(forged);
    EXPECT_EQ(Decode(bytes).message->index(), Message(msg::Rpc{}).index());

    C(0).Disconnect();  // actor 2 becomes master
    Frames(2);
    Add();
    EnterRoom(3, "R", false);
    // The buffered calls of actor 3, which neither was master nor controlled the views, are not
    // replayed: only standing the stamp proves goes to joiners.
    EXPECT_THAT(Take(3), ElementsAre("joined", "rpc:SetBegin:5:s1:MC:true", "inst:PlayerPrefab/Man:200001:o2",
                                     "rpc:UpdateHP:200001:s2:-C:50.000000"));
}

TEST_F(RoomTest, PausedQueueHoldsEverythingIncludingTheRestOfABatch) {
    Room(2);
    Take(1);
    int pausedAt = 0;
    C(1).Callbacks().remoteCall = [&](const msg::RpcEvent& m) {
        Ev(1).push_back("rpc:" + MName(m.methodId));
        if (MName(m.methodId) == "B") {
            C(1).PauseIncoming();
            pausedAt = static_cast<int>(Ev(1).size());
        }
    };
    for (const char* name : {"A", "B", "C", "D"})
        ASSERT_TRUE(C(0).SendRpc(5, Mid(name), RemoteTarget::Others, {}, false));
    Frames(2);  // all four arrive in one batch; dispatch stops after B
    EXPECT_THAT(Take(1), ElementsAre("rpc:A", "rpc:B"));
    ASSERT_TRUE(C(0).SendRpc(5, Mid("E"), RemoteTarget::Others, {}, false));
    Frames(3);
    EXPECT_THAT(Take(1), IsEmpty());
    C(1).ResumeIncoming();  // dispatches nothing inside the call
    EXPECT_THAT(Take(1), IsEmpty());
    C(1).Dispatch(hub.Now());
    EXPECT_THAT(Take(1), ElementsAre("rpc:C", "rpc:D", "rpc:E"));
    EXPECT_EQ(pausedAt, 2);
}

TEST_F(RoomTest, RoomStateChangesOnlyAsEventsDispatch) {
    Room(2);
    C(1).PauseIncoming();
    Add();
    EnterRoom(2, "R", false);
    Frames(2);
    EXPECT_EQ(C(1).Players().size(), 2u);  // the entry is held
    C(1).ResumeIncoming();
    C(1).Dispatch(hub.Now());
    EXPECT_EQ(C(1).Players(), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(RoomTest, OneRelayOrderForEveryClient) {
    Room(4);
    // Three senders interleave; every receiver sees the same order of the events they get.
    for (int round = 0; round < 5; ++round)
        for (size_t s = 0; s < 3; ++s)
            ASSERT_TRUE(
                C(s).SendRpc(5, static_cast<uint16_t>(100 + 10 * s + round), RemoteTarget::All, {}, false));
    Frames(3);
    auto ref = Take(3);
    ASSERT_EQ(ref.size(), 15u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Take(i), ref) << i;
}

TEST_F(RoomTest, DisconnectAndLeaveNeverRaiseConnectionFailedAndDiscardQueuedEvents) {
    Room(2);
    ASSERT_TRUE(C(0).SendRpc(5, Mid("X"), RemoteTarget::Others, {}, false));
    Frames(1);  // delivered to the hub link, not yet dispatched by client 1
    C(1).Disconnect();
    EXPECT_FALSE(C(1).InRoom());
    EXPECT_FALSE(C(1).IsConnectedAndReady());
    EXPECT_FALSE(C(1).IsMasterClient());
    Frames(3);
    EXPECT_THAT(Take(1), IsEmpty());
    EXPECT_THAT(Take(0), ElementsAre("playerLeft:2"));

    // Leave from inside a callback: the rest of that batch is discarded.
    EnterRoom(1, "R", false);
    Take(1);
    C(1).Callbacks().remoteCall = [&](const msg::RpcEvent& m) {
        Ev(1).push_back("rpc:" + MName(m.methodId));
        C(1).LeaveRoom();
    };
    ASSERT_TRUE(C(0).SendRpc(5, Mid("A"), RemoteTarget::Others, {}, false));
    ASSERT_TRUE(C(0).SendRpc(5, Mid("B"), RemoteTarget::Others, {}, false));
    Frames(3);
    EXPECT_THAT(Take(1), ElementsAre("rpc:A", "left", "lobby"));
}

TEST_F(RoomTest, ConnectionFailedOnlyWhenTheConnectionEndsUnasked) {
    Room(2);
    hub.BreakLink(hub.OpenLinks().at(1));
    Frames(1);
    EXPECT_THAT(Take(1), ElementsAre("failed:ConnectionLost"));
    EXPECT_FALSE(C(1).IsConnected());
    Frames(2);
    EXPECT_THAT(Take(0), ElementsAre("playerLeft:2"));

    // A paused queue does not hide a lost connection; its held events are discarded.
    C(0).PauseIncoming();
    Add();
    EnterRoom(2, "R", false);
    hub.BreakLink(hub.OpenLinks().at(0));
    Frames(1);
    EXPECT_THAT(Take(0), ElementsAre("failed:ConnectionLost"));

    // No room service: the attempt fails.
    hub.SetReachable(false);
    ASSERT_TRUE(C(1).Connect("1.0"));
    Frames(2);
    EXPECT_THAT(Take(1), ElementsAre("failed:CannotConnect"));
}

// A link the test drives by hand: it connects when told, delivers what the test pushes and
// keeps what the client sent, so a lost or late answer can be staged exactly.
struct ScriptedLink {
    bool connectOnOpen = true;
    std::vector<TransportEvent> inbox;
    std::vector<Message> sent;
    void Push(const Message& m) {
        inbox.push_back({TransportEvent::Kind::Frame, Channel::Reliable, Encode(m)});
    }
    RoomClient::TransportFactory Factory() {
        struct Transport : ClientTransport {
            ScriptedLink* link;
            explicit Transport(ScriptedLink* l) : link(l) {}
            void Open() override {
                if (link->connectOnOpen) link->inbox.push_back({TransportEvent::Kind::Connected});
            }
            void Send(std::vector<uint8_t> frame, Channel) override {
                if (auto d = Decode(frame); d.ok() && !std::holds_alternative<msg::Ping>(*d.message))
                    link->sent.push_back(*d.message);
            }
            void Poll(std::vector<TransportEvent>& out) override {
                for (auto& e : link->inbox) out.push_back(std::move(e));
                link->inbox.clear();
            }
            void Close() override {}
        };
        return [this] { return std::make_unique<Transport>(this); };
    }
};

// A join or create whose request the room never answers (dropped by the room's rate limit,
// say) must not hold the client in "joining"; an answer that comes after the time-out must not
// leave it a member the client does not know of.
TEST(RoomClientTimeoutTest, UnansweredJoinOrCreateTimesOutBackToTheLobby) {
    for (bool create : {false, true}) {
        ScriptedLink link;
        ClientSettings settings;
        settings.serverTimeoutSeconds = 1000;  // only the join may time out here
        RoomClient client(link.Factory(), settings);
        std::vector<std::string> ev;
        client.Callbacks().joinRoomFailed = [&](ErrorCode c, const std::string&) {
            ev.push_back("joinFailed:" + std::to_string(static_cast<int>(c)));
        };
        client.Callbacks().createRoomFailed = [&](ErrorCode c, const std::string&) {
            ev.push_back("createFailed:" + std::to_string(static_cast<int>(c)));
        };
        ASSERT_TRUE(client.Connect("1.0"));
        link.Push(msg::Welcome{});
        client.Dispatch(100.0);
        ASSERT_TRUE(client.InLobby());
        ASSERT_TRUE(create ? client.CreateRoom("R", {}) : client.JoinRoom("R"));
        client.Flush(100.0);
        link.sent.clear();
        client.Dispatch(109.9);
        EXPECT_EQ(client.State(), ClientState::Joining) << create;
        EXPECT_TRUE(ev.empty());
        client.Dispatch(110.1);
        std::string code = std::to_string(static_cast<int>(JoinTimeoutError));
        EXPECT_THAT(ev, ElementsAre((create ? "createFailed:" : "joinFailed:") + code)) << create;
        EXPECT_TRUE(client.InLobby()) << create;
        // The room's late answer: the client stays in the lobby and leaves that room.
        link.Push(msg::JoinedRoom{RoomInfo{"R", true, true, 1, 10}, 1, 1, {1}, 1});
        client.Dispatch(111.0);
        client.Flush(111.0);
        EXPECT_TRUE(client.InLobby()) << create;
        ASSERT_EQ(link.sent.size(), 1u) << create;
        EXPECT_TRUE(std::holds_alternative<msg::LeaveRoom>(link.sent[0])) << create;
    }
}

// Answers name their request: while a second join waits, the late answer to the first (which
// timed out) is neither taken for the second's success nor its failure.
TEST(RoomClientTimeoutTest, LateAnswersToAnEarlierRequestAreNotTakenForTheCurrentOne) {
    ScriptedLink link;
    ClientSettings settings;
    settings.serverTimeoutSeconds = 1000;
    RoomClient client(link.Factory(), settings);
    std::vector<std::string> ev;
    client.Callbacks().joinRoomFailed = [&](ErrorCode c, const std::string&) {
        ev.push_back(std::string("joinFailed:") + ErrorCodeName(c));
    };
    client.Callbacks().joinedRoom = [&] { ev.push_back("joined:" + client.CurrentRoom().name); };
    ASSERT_TRUE(client.Connect("1.0"));
    link.Push(msg::Welcome{16384});
    client.Dispatch(100.0);
    auto requestIdSent = [&](double now) {
        client.Flush(now);
        for (auto& m : link.sent)
            if (auto* j = std::get_if<msg::JoinRoom>(&m)) return j->requestId;
        return 0u;
    };
    ASSERT_TRUE(client.JoinRoom("First"));
    link.sent.clear();
    uint32_t first = requestIdSent(100.0);
    client.Dispatch(111.0);  // timed out
    ASSERT_TRUE(client.InLobby());
    ev.clear();
    ASSERT_TRUE(client.JoinRoom("Second"));
    link.sent.clear();
    uint32_t second = requestIdSent(111.0);
    ASSERT_NE(first, second);
    link.sent.clear();
    // The first request's answers: a failure is ignored, a success is left again.
    link.Push(msg::JoinFailed{ErrorCode::GameFull, "full", first});
    link.Push(msg::JoinedRoom{RoomInfo{"First", true, true, 1, 10}, 1, 1, {1}, first});
    client.Dispatch(111.5);
    client.Flush(111.5);
    EXPECT_EQ(client.State(), ClientState::Joining);
    EXPECT_TRUE(ev.empty());
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<msg::LeaveRoom>(link.sent[0]));
    // The second request's answer is taken.
    link.Push(msg::JoinedRoom{RoomInfo{"Second", true, true, 2, 10}, 2, 1, {1, 2}, second});
    client.Dispatch(112.0);
    EXPECT_THAT(ev, ElementsAre("joined:Second"));
    EXPECT_TRUE(client.InRoom());
}

// The connect time-out counts from the first dispatch after Connect: a clock that does not
// start at zero must not fail the attempt at once.
TEST(RoomClientTimeoutTest, ConnectTimeoutCountsFromTheFirstDispatch) {
    ScriptedLink link;
    link.connectOnOpen = false;  // a server that never answers
    RoomClient client(link.Factory());
    std::vector<std::string> ev;
    client.Callbacks().connectionFailed = [&](DisconnectCause c) { ev.push_back(DisconnectCauseName(c)); };
    ASSERT_TRUE(client.Connect("1.0"));
    client.Dispatch(5000.0);
    client.Dispatch(5009.9);
    EXPECT_TRUE(ev.empty());
    EXPECT_EQ(client.State(), ClientState::Connecting);
    client.Dispatch(5010.1);
    EXPECT_THAT(ev, ElementsAre("CannotConnect"));
    EXPECT_FALSE(client.IsConnected());
}

TEST_F(RoomTest, StateMirrorsComeOnlyFromTheControllerAndInSequence) {
    Room(3);
    int32_t view = C(1).AllocateViewId();
    ASSERT_TRUE(C(1).Instantiate("PlayerPrefab/Man", {view}, {}, {}, false));
    Frames(2);
    Take(0);
    Take(2);
    EXPECT_FALSE(C(2).SendMirror(view, {}));  // not its view
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(C(1).SendMirror(view, MirrorState{{1, 2, 3}, {}, {0.5f}}));
    Frames(2);
    EXPECT_THAT(Take(0), ElementsAre("mirror:200001:1", "mirror:200001:2", "mirror:200001:3"));
    Take(2);
    // A non-finite pose is refused by the room.
    ASSERT_TRUE(C(1).SendMirror(view, MirrorState{{NAN, 0, 0}, {}, {}}));
    Frames(2);
    EXPECT_THAT(Take(0), IsEmpty());
}

TEST(RoomHubTest, ReorderedMirrorsAreSequencedAndReliableLossIsOnlyDelay) {
    struct Run {
        std::vector<uint32_t> mirrors;
        std::vector<std::string> calls;
    };
    auto run = [](uint64_t seed) {
        RoomHub hub({}, seed);
        LinkSettings bad{1, 0.3, 0.5, 4, 3};
        RoomClient a(hub.TransportFactory(bad)), b(hub.TransportFactory(bad));
        Run out;
        b.Callbacks().mirror = [&](const msg::MirrorEvent& m) { out.mirrors.push_back(m.sequence); };
        b.Callbacks().remoteCall = [&](const msg::RpcEvent& m) { out.calls.push_back(MName(m.methodId)); };
        auto frame = [&] {
            a.Dispatch(hub.Now());
            b.Dispatch(hub.Now());
            a.Flush(hub.Now());
            b.Flush(hub.Now());
            hub.Step();
        };
        a.Connect("v");
        b.Connect("v");
        for (int i = 0; i < 40 && !(a.InLobby() && b.InLobby()); ++i) frame();
        a.CreateRoom("R", {});
        for (int i = 0; i < 40 && !a.InRoom(); ++i) frame();
        b.JoinRoom("R");
        for (int i = 0; i < 40 && !b.InRoom(); ++i) frame();
        int32_t view = a.AllocateViewId();
        a.Instantiate("P", {view}, {}, {}, false);
        for (int i = 0; i < 60; ++i) {
            a.SendMirror(view, {});
            a.SendRpc(view, static_cast<uint16_t>(100 + i), RemoteTarget::Others, {}, false);
            frame();
        }
        for (int i = 0; i < 40; ++i) frame();
        return out;
    };
    Run r = run(3);
    EXPECT_LT(r.mirrors.size(), 60u);  // some were lost
    EXPECT_GT(r.mirrors.size(), 10u);
    EXPECT_TRUE(std::is_sorted(r.mirrors.begin(), r.mirrors.end()));
    EXPECT_EQ(std::adjacent_find(r.mirrors.begin(), r.mirrors.end()), r.mirrors.end());
    ASSERT_EQ(r.calls.size(), 60u);  // none lost, none out of order
    for (int i = 0; i < 60; ++i) EXPECT_EQ(r.calls[i], "#" + std::to_string(100 + i));
    // Deterministic: the same seed gives the same run.
    EXPECT_EQ(run(3).mirrors, r.mirrors);
}

// The master's load: 100 mirrored objects at 20 Hz and a burst of reliable calls from one
// client. Mirrors go one batch per flush and the calls wait on the client within its budget,
// so the room's per-peer rate never drops one: every call arrives, in order.
TEST_F(RoomTest, ReliableCallsAreNeverLostUnderAMirrorFlood) {
    Room(2);
    std::vector<int32_t> views;
    for (int i = 0; i < 100; ++i) {
        int32_t id = C(0).AllocateViewId();
        ASSERT_TRUE(C(0).Instantiate("PlayerPrefab/Man", {id}, {}, {}, false));
        views.push_back(id);
    }
    Frames(2);
    std::vector<uint16_t> calls;
    std::set<int32_t> mirrored;
    C(1).Callbacks().remoteCall = [&](const msg::RpcEvent& m) { calls.push_back(m.methodId); };
    C(1).Callbacks().mirror = [&](const msg::MirrorEvent& m) { mirrored.insert(m.viewId); };
    const int burst = 3000, perFrame = 20, frames = 150;  // five simulated seconds
    uint16_t next = 0;
    for (int i = 0; i < burst; ++i)
        ASSERT_TRUE(C(0).SendRpc(5, next++, RemoteTarget::Others, {int32_t{i}}, false));
    double sendClock = 0;
    for (int f = 0; f < frames; ++f) {
        if ((sendClock += 1.0 / 30.0) >= 0.05 - 1e-9) {
            sendClock -= 0.05;
            for (int32_t v : views) ASSERT_TRUE(C(0).SendMirror(v, MirrorState{{1, 2, 3}, {0, 0, 0, 1}, {}}));
        }
        for (int i = 0; i < perFrame; ++i)
            ASSERT_TRUE(C(0).SendRpc(5, next++, RemoteTarget::Others, {int32_t{i}}, false));
        Frame();
    }
    for (int f = 0; f < 60 && C(0).QueuedReliableFrames() > 0; ++f) Frame();
    Frames(2);
    EXPECT_EQ(hub.Server().Stats().rateLimitedFrames, 0u);
    ASSERT_EQ(calls.size(), static_cast<size_t>(next));
    for (size_t i = 0; i < calls.size(); ++i) ASSERT_EQ(calls[i], static_cast<uint16_t>(i));
    EXPECT_EQ(mirrored.size(), views.size());
    EXPECT_GT(C(0).SendStats().reliableFramesDeferred, 0u);  // the burst had to wait
    EXPECT_LE(C(0).SendStats().mirrorBatchesSent, static_cast<uint64_t>(frames));
}

// The room tells its frame limit; a frame that would not fit (with the room's stamp) is refused
// on the client with an error, and the link goes on carrying what follows. A call filling the
// limit exactly still reaches the others.
class RoomFrameLimitTest : public HubFixture {
  protected:
    RoomFrameLimitTest() : HubFixture(Limits()) {}
    static RoomLimits Limits() {
        RoomLimits l;
        l.maxFrameBytes = 1024;
        return l;
    }
};

TEST_F(RoomFrameLimitTest, OversizeFramesAreRefusedOnTheClientAndDoNotStallIt) {
    Room(2);
    ASSERT_EQ(C(0).MaxSendFrameBytes(), 1024u - RelayStampBytes);
    // An Rpc with one string argument: 2 header + 4 view + 2 method + 1 target + 1 flag
    // + 2 count + 1 tag + 2 length = 15 bytes before the text.
    const size_t fits = C(0).MaxSendFrameBytes() - 15;
    EXPECT_FALSE(C(0).SendRpc(5, Mid("A"), RemoteTarget::Others, {std::string(fits + 1, 'x')}, false));
    EXPECT_EQ(C(0).SendStats().oversizeRefused, 1u);
    ASSERT_TRUE(C(0).SendRpc(5, Mid("B"), RemoteTarget::Others, {std::string(fits, 'x')}, false));
    ASSERT_TRUE(C(0).SendRpc(5, Mid("C"), RemoteTarget::Others, {}, false));
    Frames(2);
    auto ev = Take(1);
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].substr(0, 12), "rpc:B:5:s1:M");
    EXPECT_EQ(ev[1], "rpc:C:5:s1:MC");
    EXPECT_EQ(hub.Server().Stats().refusedRequests, 0u);
}

// Clients whose remote-call tables differ would read each other's method ids as other
// methods: they never share a room.
TEST_F(RoomTest, ClientsWithAnotherMethodTableNeverMeet) {
    Add();
    Add();
    Add();
    C(0).SetMethodTable([] { return uint64_t{0xabc}; });
    C(1).SetMethodTable([] { return uint64_t{0xdef}; });
    C(2).SetMethodTable([] { return uint64_t{0xabc}; });
    EnterRoom(0, "R", true);
    ConnectToLobby(1);
    ConnectToLobby(2);
    Frames(2);
    EXPECT_TRUE(C(1).RoomList().empty());
    ASSERT_EQ(C(2).RoomList().size(), 1u);
    ASSERT_TRUE(C(1).JoinRoom("R"));
    ASSERT_TRUE(C(2).JoinRoom("R"));
    Frames(3);
    EXPECT_THAT(Take(1), ElementsAre("joinFailed:GameDoesNotExist"));
    EXPECT_TRUE(C(2).InRoom());
}

}  // namespace
}  // namespace net::test
