// The room logic's limits, each at its boundary, and its refusal of forged or malformed
// requests. Talks to RoomServer directly with raw frames, as a hostile peer would.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "net/RoomServer.h"
#include "tests/net/MethodIds.h"

namespace net {
namespace {
using test::Mid;
using test::MName;

class RawPeers {
  public:
    explicit RawPeers(RoomLimits limits)
        : server(limits, [this](engine::LogLevel, std::string_view t) { lines.emplace_back(t); }) {}

    void Connect(PeerId p) { server.PeerConnected(p, now); }
    void Send(PeerId p, const Message& m, Channel c = Channel::Reliable) {
        server.Receive(p, Encode(m), c, now);
    }
    void SendRaw(PeerId p, const std::vector<uint8_t>& bytes) {
        server.Receive(p, bytes, Channel::Reliable, now);
    }
    std::vector<Message> Take(PeerId p) {
        std::vector<OutFrame> frames;
        server.TakeOutgoing(p, frames);
        std::vector<Message> out;
        for (auto& f : frames) out.push_back(*Decode(f.bytes).message);
        return out;
    }
    template <class T>
    size_t Count(PeerId p) {
        size_t n = 0;
        for (auto& m : Take(p)) n += std::holds_alternative<T>(m);
        return n;
    }
    // Peer p joins room "R" (the first one creates it).
    void Enter(PeerId p) {
        Connect(p);
        Send(p, msg::Hello{"v"});
        if (server.FindRoom("v", "R"))
            Send(p, msg::JoinRoom{"R"});
        else
            Send(p, msg::CreateRoom{"R", 0, true, true});
        server.Tick(now);
    }

    double now = 0;
    std::vector<std::string> lines;
    RoomServer server;
};

TEST(RoomLimitsTest, FrameSizeAtTheLimitIsAcceptedOneMoreIsDropped) {
    auto hello = Encode(msg::Hello{"v"});
    RoomLimits limits;
    limits.maxFrameBytes = hello.size();
    RawPeers r(limits);
    r.Connect(1);
    r.Connect(2);
    r.SendRaw(1, hello);
    auto longer = Encode(msg::Hello{"vv"});
    r.SendRaw(2, longer);
    EXPECT_EQ(r.Count<msg::Welcome>(1), 1u);
    EXPECT_EQ(r.Count<msg::Welcome>(2), 0u);
    EXPECT_EQ(r.server.Stats().oversizeFrames, 1u);
}

TEST(RoomLimitsTest, OutboundQueueOverflowDisconnectsThePeer) {
    RoomLimits limits;
    limits.maxOutboundFrames = 10;
    RawPeers r(limits);
    r.Enter(1);
    r.Enter(2);
    r.Take(1);
    r.Take(2);
    // Peer 2 never drains: ten queued frames are fine, the eleventh drops it.
    for (int i = 0; i < 10; ++i) r.Send(1, msg::Rpc{5, Mid("M"), RemoteTarget::Others, false, {}});
    EXPECT_EQ(r.server.QueuedFrames(2), 10u);
    r.server.Tick(r.now);
    EXPECT_TRUE(r.server.TakeDisconnects().empty());
    r.Send(1, msg::Rpc{5, Mid("M"), RemoteTarget::Others, false, {}});
    EXPECT_EQ(r.server.TakeDisconnects(), std::vector<PeerId>{2});
    EXPECT_EQ(r.server.Stats().overflowDisconnects, 1u);
    r.server.Tick(r.now);
    EXPECT_EQ(r.server.FindRoom("v", "R")->players, 1);
    // The survivor hears that peer 2's player left.
    bool left = false;
    for (auto& m : r.Take(1)) left |= std::holds_alternative<msg::PlayerLeft>(m);
    EXPECT_TRUE(left);
}

TEST(RoomLimitsTest, InboundRatePerPeerAndPerRoom) {
    RoomLimits limits;
    limits.inboundFramesPerSecond = 5;
    limits.roomInboundFramesPerSecond = 5;
    RawPeers r(limits);
    r.now = 10.0;
    // Hello and create/join count for the peers (2 each), not for the room they were not in yet.
    r.Enter(1);
    r.Enter(2);
    r.Take(1);
    r.Take(2);
    auto call = msg::Rpc{5, Mid("M"), RemoteTarget::Others, false, {}};
    for (int i = 0; i < 3; ++i) r.Send(1, call);  // peer 1 at 5 of 5, room at 3 of 5
    EXPECT_EQ(r.Count<msg::RpcEvent>(2), 3u);
    r.Send(1, call);  // one over the peer's rate
    EXPECT_EQ(r.Count<msg::RpcEvent>(2), 0u);
    EXPECT_EQ(r.server.Stats().rateLimitedFrames, 1u);
    for (int i = 0; i < 2; ++i) r.Send(2, call);  // room at 5 of 5, peer 2 at 4 of 5
    EXPECT_EQ(r.Count<msg::RpcEvent>(1), 2u);
    EXPECT_EQ(r.server.Stats().rateLimitedFrames, 1u);
    r.Send(2, call);  // peer 2 has room left, the room has not
    EXPECT_EQ(r.Count<msg::RpcEvent>(1), 0u);
    EXPECT_EQ(r.server.Stats().rateLimitedFrames, 2u);
    // The next second starts a fresh window.
    r.now = 11.0;
    r.Send(1, call);
    EXPECT_EQ(r.Count<msg::RpcEvent>(2), 1u);
}

TEST(RoomLimitsTest, LeavingIsNeverRateLimited) {
    // A client whose LeaveRoom was dropped would wait in "leaving" for good; other peers that
    // use up the room's rate must not be able to hold anyone in the room.
    struct Case {
        const char* name;
        PeerId flooder;
    } cases[] = {{"room rate used up by another peer", 1}, {"own rate used up", 2}};
    for (auto& c : cases) {
        RoomLimits limits;
        limits.inboundFramesPerSecond = 5;
        limits.roomInboundFramesPerSecond = 6;
        RawPeers r(limits);
        r.now = 3.0;
        r.Enter(1);
        r.Enter(2);
        for (int i = 0; i < 8; ++i) r.Send(c.flooder, msg::Rpc{5, Mid("M"), RemoteTarget::Others, false, {}});
        ASSERT_GT(r.server.Stats().rateLimitedFrames, 0u) << c.name;
        r.Take(2);
        r.Send(2, msg::LeaveRoom{});
        EXPECT_EQ(r.Count<msg::LeftRoom>(2), 1u) << c.name;
        EXPECT_EQ(r.server.FindRoom("v", "R")->players, 1) << c.name;
    }
}

TEST(RoomLimitsTest, LivenessTimeoutIsExact) {
    RoomLimits limits;
    limits.livenessTimeoutSeconds = 10.0;
    RawPeers r(limits);
    r.now = 0.0;
    r.Enter(1);
    r.server.Tick(10.0);  // heard exactly 10 s ago: alive
    EXPECT_TRUE(r.server.TakeDisconnects().empty());
    r.server.Tick(10.001);
    EXPECT_EQ(r.server.TakeDisconnects(), std::vector<PeerId>{1});
    EXPECT_EQ(r.server.RoomCount(), 0u);
}

// Each version string leaves a lobby entry while its rooms or list updates exist; a stream of
// clients with distinct versions must not grow the server for good.
TEST(RoomLimitsTest, LobbyEntriesGoWithTheirLastRoomAndPeer) {
    RoomLimits limits;
    RawPeers r(limits);
    for (PeerId p = 1; p <= 5; ++p) {
        r.Connect(p);
        r.Send(p, msg::Hello{"v" + std::to_string(p)});
        r.Send(p, msg::CreateRoom{"R", 0, true, true});
        r.server.Tick(r.now);
        r.server.PeerDisconnected(p);
        r.server.Tick(r.now);
    }
    EXPECT_EQ(r.server.RoomCount(), 0u);
    EXPECT_EQ(r.server.LobbyCount(), 0u);
    // A version whose entries went still lists its rooms to its lobby.
    r.Connect(10);
    r.Send(10, msg::Hello{"v1"});
    r.Connect(11);
    r.Send(11, msg::Hello{"v1"});
    r.Send(11, msg::CreateRoom{"S", 0, true, true});
    r.Take(10);
    r.server.Tick(r.now);
    auto got = r.Take(10);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<msg::RoomList>(got[0]));
    EXPECT_EQ(std::get<msg::RoomList>(got[0]).rooms.size(), 1u);
}

TEST(RoomLimitsTest, MaxPlayersAndCacheCap) {
    RoomLimits limits;
    limits.maxPlayersPerRoom = 2;
    limits.maxCachedEventsPerRoom = 2;
    RawPeers r(limits);
    r.Connect(9);
    r.Send(9, msg::Hello{"v"});
    r.Send(9, msg::CreateRoom{"Big", 3, true, true});
    auto out = r.Take(9);
    ASSERT_TRUE(std::holds_alternative<msg::CreateFailed>(out.back()));
    EXPECT_EQ(std::get<msg::CreateFailed>(out.back()).code, ErrorCode::InvalidArgument);

    r.Enter(1);
    r.Enter(2);
    EXPECT_EQ(r.server.FindRoom("v", "R")->maxPlayers, 2);
    r.Enter(3);
    out = r.Take(3);
    ASSERT_TRUE(std::holds_alternative<msg::JoinFailed>(out.back()));
    EXPECT_EQ(std::get<msg::JoinFailed>(out.back()).code, ErrorCode::GameFull);

    r.Send(1, msg::Instantiate{"A", {100001}, {}, {}, false});
    r.Send(1, msg::Rpc{100001, Mid("M"), RemoteTarget::AllBuffered, true, {}});
    EXPECT_EQ(r.server.CachedEventCount("v", "R"), 2u);
    r.Send(1, msg::Instantiate{"B", {100002}, {}, {}, false});
    EXPECT_EQ(r.server.CachedEventCount("v", "R"), 2u);
    EXPECT_EQ(r.server.OwnerOf("v", "R", 100002), -1);
}

TEST(RoomLimitsTest, ForgedAndMalformedRequestsAreDroppedAndLogged) {
    RawPeers r(RoomLimits{});
    r.Enter(1);
    r.Enter(2);
    r.Send(2, msg::Instantiate{"Mine", {200001}, {}, {}, false});
    r.Take(1);
    r.Take(2);
    struct Case {
        const char* name;
        PeerId peer;
        Message request;
    } cases[] = {
        {"room object from a client that is not master", 2, msg::Instantiate{"X", {200002}, {}, {}, true}},
        {"view id in another actor's range", 2, msg::Instantiate{"X", {100005}, {}, {}, false}},
        {"reused view id", 2, msg::Instantiate{"X", {200001}, {}, {}, false}},
        {"scene-range view id", 2, msg::Instantiate{"X", {5}, {}, {}, false}},
        {"non-finite pose", 2, msg::Instantiate{"X", {200009}, {NAN, 0, 0}, {}, false}},
        {"destroy by neither owner nor master", 1 + 1, msg::Destroy{5}},
        {"mirror from a client that does not control the view", 1, msg::Mirror{200001, 1, {}}},
        {"call to an unknown view", 1, msg::Rpc{300001, Mid("M"), RemoteTarget::All, true, {}}},
        {"room option from a client that is not master", 2, msg::SetRoomOpen{false}},
        {"server message from a client", 2, msg::PlayerLeft{1}},
        {"second hello", 2, msg::Hello{"w"}},
        {"request on the unreliable channel", 1, msg::Rpc{5, Mid("M"), RemoteTarget::All, true, {}}},
    };
    uint64_t refused = r.server.Stats().refusedRequests;
    for (auto& c : cases) {
        bool unreliable = std::string(c.name).find("unreliable") != std::string::npos;
        r.Send(c.peer, c.request, unreliable ? Channel::Unreliable : Channel::Reliable);
        EXPECT_EQ(r.server.Stats().refusedRequests, ++refused) << c.name;
        EXPECT_TRUE(r.Take(1).empty() && r.Take(2).empty()) << c.name;
    }
    // Garbage and a wrong protocol version: dropped; the version mismatch before hello is
    // answered with an Error and a disconnect.
    r.SendRaw(1, {0xff, 0x00, 0x13});
    EXPECT_EQ(r.server.Stats().malformedFrames, 1u);
    r.Connect(7);
    auto hello = Encode(msg::Hello{"v"});
    hello[0] = ProtocolVersion + 1;
    r.SendRaw(7, hello);
    EXPECT_EQ(r.server.TakeDisconnects(), std::vector<PeerId>{7});
    r.server.Tick(r.now);
    auto farewell = r.Take(7);
    ASSERT_EQ(farewell.size(), 1u);
    EXPECT_EQ(std::get<msg::Error>(farewell[0]).code, ErrorCode::ProtocolMismatch);
    EXPECT_FALSE(r.lines.empty());
    // The room is intact.
    EXPECT_EQ(r.server.FindRoom("v", "R")->players, 2);
    EXPECT_EQ(r.server.MasterOf("v", "R"), 1);
}

TEST(RoomLimitsTest, LateJoinerGetsACacheLongerThanTheOutboundQueue) {
    // The cache may hold more events than one peer's outbound queue; replaying it to a joiner
    // is not a peer falling behind.
    RoomLimits limits;
    limits.maxOutboundFrames = 4;
    limits.maxCachedEventsPerRoom = 10;
    RawPeers r(limits);
    r.Enter(1);
    r.Send(1, msg::Instantiate{"A", {100001}, {}, {}, false});
    for (int i = 0; i < 8; ++i) r.Send(1, msg::Rpc{100001, Mid("M"), RemoteTarget::AllBuffered, true, {i}});
    ASSERT_EQ(r.server.CachedEventCount("v", "R"), 9u);
    r.Take(1);
    r.Enter(2);
    EXPECT_TRUE(r.server.TakeDisconnects().empty());
    EXPECT_EQ(r.server.FindRoom("v", "R")->players, 2);
    auto out = r.Take(2);
    auto joined = std::find_if(out.begin(), out.end(),
                               [](const Message& m) { return std::holds_alternative<msg::JoinedRoom>(m); });
    ASSERT_EQ(out.end() - joined, 10);
    EXPECT_TRUE(std::holds_alternative<msg::Instantiated>(joined[1]));
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(std::holds_alternative<msg::RpcEvent>(joined[2 + i])) << i;
    // The queue limit still holds for what follows the replay.
    for (int i = 0; i < 4; ++i) r.Send(1, msg::Rpc{100001, Mid("M"), RemoteTarget::Others, false, {}});
    EXPECT_TRUE(r.server.TakeDisconnects().empty());
    r.Send(1, msg::Rpc{100001, Mid("M"), RemoteTarget::Others, false, {}});
    EXPECT_EQ(r.server.TakeDisconnects(), std::vector<PeerId>{2});
}

TEST(RoomLimitsTest, RequestWhoseRelayWouldExceedTheFrameLimitIsRefused) {
    // The relayed form carries the room's stamp and is a few bytes longer than the request; a
    // request that fits but whose relay does not must be refused, not cached and half-relayed.
    struct Case {
        const char* name;
        std::function<Message(size_t pad)> request;
    } cases[] = {
        {"buffered call",
         [](size_t pad) {
             return msg::Rpc{100001, Mid("M"), RemoteTarget::AllBuffered, true, {std::string(pad, 'x')}};
         }},
        {"instantiation",
         [](size_t pad) {
             std::vector<int32_t> ids;
             for (int32_t i = 0; i < static_cast<int32_t>(pad); ++i) ids.push_back(100002 + i);
             return msg::Instantiate{"A", ids, {}, {}, false};
         }},
    };
    for (auto& c : cases) {
        RoomLimits limits;
        limits.maxFrameBytes = 200;
        RawPeers r(limits);
        r.Enter(1);
        r.Enter(2);
        r.Send(1, msg::Instantiate{"A", {100001}, {}, {}, false});
        r.Take(1);
        r.Take(2);
        size_t cached = r.server.CachedEventCount("v", "R");
        size_t pad = 1;
        while (Encode(c.request(pad + 1)).size() <= limits.maxFrameBytes) ++pad;
        ASSERT_LE(Encode(c.request(pad)).size(), limits.maxFrameBytes) << c.name;
        uint64_t refused = r.server.Stats().refusedRequests;
        r.Send(1, c.request(pad));
        EXPECT_EQ(r.server.Stats().oversizeFrames, 0u) << c.name;
        EXPECT_EQ(r.server.Stats().refusedRequests, refused + 1) << c.name;
        EXPECT_EQ(r.server.CachedEventCount("v", "R"), cached) << c.name;
        EXPECT_EQ(r.server.OwnerOf("v", "R", 100002), -1) << c.name;
        EXPECT_TRUE(r.Take(2).empty()) << c.name;
    }
}

}  // namespace
}  // namespace net
