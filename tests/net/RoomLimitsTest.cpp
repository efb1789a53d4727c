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
        for (auto& f : frames) out.push_back(*Decode(f.Bytes()).message);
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

TEST(RoomLimitsTest, InboundRatePerPeerAndPerRoomHoldsReliableFramesInOrder) {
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
    auto call = [](int32_t i) { return msg::Rpc{5, Mid("M"), RemoteTarget::Others, false, {i}}; };
    for (int i = 0; i < 3; ++i) r.Send(1, call(i));  // peer 1 at 5 of 5, room at 3 of 5
    EXPECT_EQ(r.Count<msg::RpcEvent>(2), 3u);
    r.Send(1, call(3));  // one over the peer's rate: held, not lost
    EXPECT_EQ(r.Count<msg::RpcEvent>(2), 0u);
    EXPECT_EQ(r.server.HeldInboundFrames(1), 1u);
    EXPECT_EQ(r.server.Stats().rateLimitedFrames, 1u);
    for (int i = 0; i < 2; ++i) r.Send(2, call(10 + i));  // room at 5 of 5, peer 2 at 4 of 5
    EXPECT_EQ(r.Count<msg::RpcEvent>(1), 2u);
    r.Send(2, call(12));  // peer 2 has room left, the room has not
    EXPECT_EQ(r.Count<msg::RpcEvent>(1), 0u);
    EXPECT_EQ(r.server.Stats().rateLimitedFrames, 2u);
    // The next second's window lets the held frames through, oldest first, before new ones.
    r.now = 11.0;
    r.Send(1, call(4));
    std::vector<int32_t> got;
    for (auto& m : r.Take(2)) got.push_back(std::get<int32_t>(std::get<msg::RpcEvent>(m).args.at(0)));
    EXPECT_EQ(got, (std::vector<int32_t>{3, 4}));
    // A quiet peer's held frames go at the next Tick of a new window.
    r.server.Tick(r.now);
    EXPECT_EQ(r.Count<msg::RpcEvent>(1), 1u);
    EXPECT_EQ(r.server.HeldInboundFrames(2), 0u);
    EXPECT_TRUE(r.server.TakeDisconnects().empty());
}

TEST(RoomLimitsTest, PeerHoldingTooMuchOverItsRateIsDisconnectedAndMirrorsHaveTheirOwnBudget) {
    RoomLimits limits;
    limits.inboundFramesPerSecond = 3;
    limits.inboundMirrorsPerSecond = 2;
    auto call = msg::Rpc{5, Mid("M"), RemoteTarget::Others, false, {std::string(40, 'x')}};
    limits.maxHeldInboundBytes = 2 * Encode(call).size();
    RawPeers r(limits);
    r.now = 5.0;
    r.Enter(1);  // 2 of 3
    r.Enter(2);
    r.Send(2, msg::Instantiate{"A", {200001}, {}, {}, false});
    r.Take(1);
    r.Take(2);
    // Mirrors do not use up the reliable budget, and beyond their own they are dropped.
    for (uint32_t i = 0; i < 4; ++i) r.Send(2, msg::Mirror{200001, i, {}}, Channel::Unreliable);
    EXPECT_EQ(r.Count<msg::MirrorEvent>(1), 2u);
    r.Send(1, call);  // 3 of 3
    EXPECT_EQ(r.Count<msg::RpcEvent>(2), 1u);
    r.Send(1, call);
    r.Send(1, call);  // two held: at the bound
    EXPECT_TRUE(r.server.TakeDisconnects().empty());
    r.Send(1, call);  // one more: the peer is cut, with a reason
    EXPECT_EQ(r.server.TakeDisconnects(), std::vector<PeerId>{1});
    EXPECT_EQ(r.server.Stats().heldInboundDisconnects, 1u);
    r.server.Tick(r.now);
    auto farewell = r.Take(1);
    ASSERT_FALSE(farewell.empty());
    EXPECT_EQ(std::get<msg::Error>(farewell.back()).code, ErrorCode::PolicyViolation);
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

// The cache attack: one member within its rate filling the cache with large buffered calls
// while joiners arrive. The room's cache is bounded in bytes per sender and per room, the
// master can still instantiate, and every joiner's replay shares the cache's frames.
TEST(RoomLimitsTest, CacheIsBoundedInBytesPerSenderAndPerRoomAndSharedByJoiners) {
    RoomLimits limits;
    limits.maxCachedBytesPerSender = 20 * 1024;
    limits.maxCachedBytesPerRoom = 30 * 1024;
    RawPeers r(limits);
    r.Enter(1);  // master
    r.Enter(2);
    r.Enter(3);
    r.Send(2, msg::Instantiate{"A", {200001}, {}, {}, false});
    r.Send(3, msg::Instantiate{"A", {300001}, {}, {}, false});
    auto big = [](int32_t view) {
        return msg::Rpc{view, Mid("M"), RemoteTarget::OthersBuffered, false, {std::string(1000, 'x')}};
    };
    for (int i = 0; i < 40; ++i) r.Send(2, big(200001));  // its own view: it controls it
    EXPECT_LE(r.server.CachedBytes("v", "R"), limits.maxCachedBytesPerSender + 200);
    uint64_t refusedBy2 = r.server.Stats().cacheRefusals;
    EXPECT_GT(refusedBy2, 0u);
    // Another member still has its own share, until the room's bound.
    for (int i = 0; i < 40; ++i) r.Send(3, big(300001));
    EXPECT_LE(r.server.CachedBytes("v", "R"), limits.maxCachedBytesPerRoom);
    // A request from the master that fits is still cached: the plane, bots and loot come.
    r.Send(1, msg::Instantiate{"Plane", {100001}, {}, {}, true});
    EXPECT_EQ(r.server.OwnerOf("v", "R", 100001), 0);
    // Two joiners get the same frames, not copies.
    r.Take(1);
    r.Enter(4);
    r.Enter(5);
    std::vector<OutFrame> a, b;
    r.server.TakeOutgoing(4, a);
    r.server.TakeOutgoing(5, b);
    ASSERT_GT(a.size(), 20u);
    size_t shared = 0;
    for (auto& f : a)
        for (auto& g : b) shared += f.frame == g.frame;
    EXPECT_GE(shared, r.server.CachedEventCount("v", "R"));
}

TEST(RoomLimitsTest, BufferedCallsAreCachedOnlyWithStandingAndReplaceKeepsTheNewest) {
    RawPeers r(RoomLimits{});
    r.Enter(1);
    r.Enter(2);
    r.Send(1, msg::Instantiate{"A", {100001}, {}, {}, false});
    size_t base = r.server.CachedEventCount("v", "R");
    // Actor 2 neither is master nor controls view 100001: relayed, not kept.
    r.Send(2, msg::Rpc{100001, Mid("SetHP"), RemoteTarget::OthersBuffered, false, {int32_t{1}}});
    EXPECT_EQ(r.Count<msg::RpcEvent>(1), 1u);
    EXPECT_EQ(r.server.CachedEventCount("v", "R"), base);
    EXPECT_EQ(r.server.Stats().uncachedBufferedCalls, 1u);
    // State-only calls marked for replacement keep one entry per view and method.
    for (int32_t i = 0; i < 50; ++i) {
        msg::Rpc call{100001, Mid("SetHP"), RemoteTarget::AllBuffered, true, {i}};
        call.replaceBuffered = true;
        r.Send(1, call);
    }
    msg::Rpc other{100001, Mid("SetName"), RemoteTarget::AllBuffered, true, {int32_t{7}}};
    other.replaceBuffered = true;
    r.Send(1, other);
    EXPECT_EQ(r.server.CachedEventCount("v", "R"), base + 2);
    EXPECT_EQ(r.server.Stats().replacedCachedCalls, 49u);
    r.Enter(3);
    std::vector<int32_t> hp;
    for (auto& m : r.Take(3))
        if (auto* e = std::get_if<msg::RpcEvent>(&m); e && e->methodId == Mid("SetHP"))
            hp.push_back(std::get<int32_t>(e->args.at(0)));
    EXPECT_EQ(hp, std::vector<int32_t>{49});
}

// Members that stop reading: the byte bound counts what the transport still holds as well as
// the room's queue; mirrors have their own, smaller budget and are dropped, not fatal.
TEST(RoomLimitsTest, OutboundByteBoundsCountTheTransportsShare) {
    struct Case {
        const char* name;
        size_t transportBytes;
        int calls;  // 1 KB calls sent to the stalled peer
        bool dropped;
    } cases[] = {
        {"room queue within the bound", 0, 7, false},
        {"room queue over the bound", 0, 9, true},
        {"transport holds most of it", 6000, 3, true},
    };
    for (auto& c : cases) {
        RoomLimits limits;
        limits.maxOutboundBytes = 8 * 1024;
        limits.maxOutboundUnreliableBytes = 300;
        RawPeers r(limits);
        r.Enter(1);
        r.Enter(2);
        r.Send(1, msg::Instantiate{"A", {100001}, {}, {}, false});
        r.Take(1);
        r.Take(2);
        r.server.ReportTransportBacklog(2, 3, c.transportBytes);
        for (int i = 0; i < c.calls; ++i)
            r.Send(1, msg::Rpc{100001, Mid("M"), RemoteTarget::Others, false, {std::string(1000, 'x')}});
        EXPECT_EQ(r.server.TakeDisconnects().size(), c.dropped ? 1u : 0u) << c.name;
        EXPECT_EQ(r.server.Stats().overflowDisconnects, c.dropped ? 1u : 0u) << c.name;
        if (c.dropped) continue;
        for (uint32_t i = 0; i < 10; ++i) r.Send(1, msg::Mirror{100001, i, {}}, Channel::Unreliable);
        EXPECT_GT(r.server.Stats().droppedUnreliable, 0u) << c.name;
        EXPECT_TRUE(r.server.TakeDisconnects().empty()) << c.name;
        EXPECT_LE(r.server.QueuedBytes(2), limits.maxOutboundBytes + limits.maxOutboundUnreliableBytes)
            << c.name;
    }
}

TEST(RoomLimitsTest, PeersAndRoomsPerAddress) {
    RoomLimits limits;
    limits.maxPeersPerAddress = 2;
    limits.maxRoomsPerAddress = 1;
    RawPeers r(limits);
    r.server.PeerConnected(1, 0, "203.0.113.5");
    r.server.PeerConnected(2, 0, "203.0.113.5");
    r.server.PeerConnected(3, 0, "203.0.113.5");  // one over
    r.server.PeerConnected(4, 0, "198.51.100.9");
    EXPECT_EQ(r.server.TakeDisconnects(), std::vector<PeerId>{3});
    r.server.Tick(0);
    auto farewell = r.Take(3);
    ASSERT_EQ(farewell.size(), 1u);
    EXPECT_EQ(std::get<msg::Error>(farewell[0]).code, ErrorCode::ServerFull);
    // A slot comes free when a peer goes.
    r.server.PeerDisconnected(2);
    r.server.PeerConnected(5, 0, "203.0.113.5");
    EXPECT_TRUE(r.server.TakeDisconnects().empty());
    // Rooms: one per address; the second fails with ServerFull, the other address is free.
    for (PeerId p : {1, 5, 4}) r.Send(p, msg::Hello{"v"});
    r.Send(1, msg::CreateRoom{"A", 0, true, true});
    r.Send(5, msg::CreateRoom{"B", 0, true, true});
    r.Send(4, msg::CreateRoom{"C", 0, true, true});
    EXPECT_TRUE(r.server.FindRoom("v", "A") && r.server.FindRoom("v", "C"));
    EXPECT_FALSE(r.server.FindRoom("v", "B"));
    auto out = r.Take(5);
    ASSERT_TRUE(std::holds_alternative<msg::CreateFailed>(out.back()));
    EXPECT_EQ(std::get<msg::CreateFailed>(out.back()).code, ErrorCode::ServerFull);
    // Loopback is exempt unless asked for: a hundred local clients still connect.
    for (PeerId p = 10; p < 110; ++p) r.server.PeerConnected(p, 0, "127.0.0.1");
    EXPECT_TRUE(r.server.TakeDisconnects().empty());
    limits.limitLoopback = true;
    RawPeers strict(limits);
    for (PeerId p = 1; p <= 3; ++p) strict.server.PeerConnected(p, 0, "127.0.0.1");
    EXPECT_EQ(strict.server.TakeDisconnects(), std::vector<PeerId>{3});
}

// A hostile peer's refused requests and oversized frames must not turn the log into an
// amplifier: one line per kind and peer per second, then a count.
TEST(RoomLimitsTest, RepeatedLogLinesAreSummarisedPerKindAndPeer) {
    RoomLimits limits;
    limits.inboundFramesPerSecond = 100000;
    RawPeers r(limits);
    r.Enter(1);
    r.Enter(2);
    r.lines.clear();
    for (int i = 0; i < 3000; ++i)
        r.Send(2, msg::Rpc{999999, Mid("M"), RemoteTarget::All, true, {}});  // unknown view
    for (int i = 0; i < 3000; ++i) r.SendRaw(2, std::vector<uint8_t>(limits.maxFrameBytes + 1, 0));
    r.Send(1, msg::Rpc{999999, Mid("M"), RemoteTarget::All, true, {}});  // another peer: its own line
    EXPECT_EQ(r.server.Stats().refusedRequests, 3001u);
    EXPECT_EQ(r.lines.size(), 3u);
    r.now += 1.5;
    r.server.Tick(r.now);
    ASSERT_EQ(r.lines.size(), 5u);  // one summary per kind for peer 2
    EXPECT_NE(r.lines[3].find("2999 more"), std::string::npos) << r.lines[3];
    // Quiet groups are forgotten.
    r.now += 2;
    r.server.Tick(r.now);
    r.now += 2;
    r.server.Tick(r.now);
    EXPECT_EQ(r.server.LogLimiter().GroupCount(), 0u);
}

TEST(RoomLimitsTest, ActorNumbersAreReusedOnlyOnceNothingOfTheOldActorRemains) {
    RawPeers r(RoomLimits{});
    r.Enter(1);
    // Far more join/leave cycles than there are actor numbers.
    for (int i = 0; i < MaxActorNumber + 100; ++i) {
        r.Enter(2);
        ASSERT_EQ(r.server.ActorOf(2), 2) << i;
        r.Send(2, msg::LeaveRoom{});
        r.server.PeerDisconnected(2);
        r.Take(1);
    }
    EXPECT_GT(r.server.Stats().reusedActors, 0u);
    // Actor 2 leaves an object behind: its number stays taken while the object exists.
    r.Enter(2);
    r.Send(2, msg::Instantiate{"A", {200001, 200002}, {}, {}, false});
    r.server.PeerDisconnected(2);
    r.Enter(3);
    EXPECT_EQ(r.server.ActorOf(3), 3);
    // Once the master destroys it, number 2 is free again, and its range continues after the
    // ids it used: they are never handed out twice.
    r.Send(1, msg::Destroy{200001});
    r.Enter(4);
    EXPECT_EQ(r.server.ActorOf(4), 2);
    int32_t first = 0;
    for (auto& m : r.Take(4))
        if (auto* j = std::get_if<msg::JoinedRoom>(&m)) first = j->firstViewId;
    EXPECT_EQ(first, 200003);
    uint64_t refused = r.server.Stats().refusedRequests;
    r.Send(4, msg::Instantiate{"A", {200001}, {}, {}, false});
    EXPECT_EQ(r.server.Stats().refusedRequests, refused + 1);
    r.Send(4, msg::Instantiate{"A", {200003}, {}, {}, false});
    EXPECT_EQ(r.server.OwnerOf("v", "R", 200003), 2);
}

}  // namespace
}  // namespace net
