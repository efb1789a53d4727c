// The join-call-leave scenario against a real roomd process on loopback, over ENet.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "net/RoomClient.h"
#include "net/enet/EnetClientTransport.h"
#include "net/enet/EnetRoomHost.h"
#include "tests/net/MethodIds.h"

// Runs room clients and bare ENet links against a room server on loopback, to check joining,
// calls, outbound limits, oversized input and datagram loss. The first scenario launches roomd as
// a separate process and can judge it only by what the clients observe. The others create an
// EnetRoomHost in the test's own thread, so each loop must call Service itself for anything to be
// answered, and the server's counters can be read directly. Waiting is done by stepping the
// participants until a predicate holds or a guard runs out, after which the test asserts on event
// logs, decoded frames or counters.
extern char** environ;

namespace net {
namespace {
using test::Mid;
using test::MName;

// A UDP port that was free a moment ago.
uint16_t FreeUdpPort() {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname then reads back which one it was.
    addr.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

// Ties a roomd process to a scope: the constructor launches it, the destructor stops and reaps it.
class Roomd {
  public:
    explicit Roomd(uint16_t port) {
        std::string binary = std::string(BR_BINARY_DIR) + "/apps/roomd/roomd";
        std::string listen = "127.0.0.1:" + std::to_string(port);
        const char* argv[] = {binary.c_str(), "--listen", listen.c_str(), nullptr};
        // A zero return means the process was launched, not that it is listening yet, so ok()
        // alone does not show that clients can connect. The argv entries point into the local
        // strings, which must live until this call returns.
        ok_ = posix_spawn(&pid_, binary.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) == 0;
    }
    ~Roomd() {
        // After a failed spawn there is no child to stop, and with pid_ still 0 the kill below
        // would signal the test's whole process group.
        if (!ok_) return;
        kill(pid_, SIGTERM);
        int status = 0;
        // Blocks until roomd has exited, so no zombie and no running server outlives the test.
        waitpid(pid_, &status, 0);
    }
    bool ok() const { return ok_; }

  private:
    pid_t pid_ = 0;
    bool ok_ = false;
};

// One client together with the log its callbacks write to. The callbacks keep a pointer to
// `events`, so a Session must stay at its address once they are set.
struct Session {
    explicit Session(uint16_t port)
        : client([port] {
              // The client is given a factory rather than a finished transport; the port is
              // captured by value, so the factory does not depend on the constructor's argument
              // staying alive.
              EnetClientSettings s;
              s.port = port;
              return std::make_unique<EnetClientTransport>(s);
          }) {}
    RoomClient client;
    std::vector<std::string> events;
};

// Steps both sessions until `done` holds; false after a generous wall-clock guard (a hung
// server must fail the test, not stall it).
bool StepUntil(std::vector<Session*> sessions, const std::function<bool()>& done) {
    auto start = std::chrono::steady_clock::now();
    // The predicate is tested before the guard, so a condition met in the last round still counts
    // as success.
    while (!done()) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) return false;
        double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (auto* s : sessions) s->client.Dispatch(now);
        for (auto* s : sessions) s->client.Flush(now);
        // roomd runs in another process; the pause gives it time to answer and keeps this loop
        // from spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(RoomdTest, JoinCallLeaveOverEnet) {
    uint16_t port = FreeUdpPort();
    Roomd server(port);
    ASSERT_TRUE(server.ok());
    // Declared after the server, so both sessions are destroyed before roomd is told to stop.
    Session a(port), b(port);
    for (Session* s : {&a, &b}) {
        // The lambdas copy this pointer instead of referring to the loop variable, which is gone
        // by the time they run.
        auto* ev = &s->events;
        s->client.Callbacks().joinedRoom = [ev] { ev->push_back("joined"); };
        s->client.Callbacks().playerEntered = [ev](int32_t actor) {
            ev->push_back("entered:" + std::to_string(actor));
        };
        s->client.Callbacks().playerLeft = [ev](int32_t actor) {
            ev->push_back("left:" + std::to_string(actor));
        };
        // The first argument must be an int32_t, otherwise std::get throws. A call of
        // SetAliveCount with 99 from actor 1 is logged as "rpc:SetAliveCount:99:s1".
        s->client.Callbacks().remoteCall = [ev](const msg::RpcEvent& m) {
            ev->push_back("rpc:" + MName(m.methodId) + ":" + std::to_string(std::get<int32_t>(m.args.at(0))) +
                          ":s" + std::to_string(m.sender));
        };
        s->client.Callbacks().connectionFailed = [ev](DisconnectCause c) {
            ev->push_back(std::string("failed:") + DisconnectCauseName(c));
        };
    }
    // roomd may still be starting: the ENet attempt retries until it answers.
    ASSERT_TRUE(a.client.Connect("1.0"));
    // Also ends when the client is no longer connected, so a failed attempt is reported at once
    // instead of after the 20-second guard. The next assertion tells the two outcomes apart and
    // prints the last event.
    ASSERT_TRUE(StepUntil({&a}, [&] { return a.client.InLobby() || !a.client.IsConnected(); }));
    ASSERT_TRUE(a.client.InLobby()) << (a.events.empty() ? "" : a.events.back());
    ASSERT_TRUE(a.client.CreateRoom("GameRoomLOOPBACK01", RoomOptions{100, true, true}));
    ASSERT_TRUE(StepUntil({&a}, [&] { return a.client.InRoom(); }));

    ASSERT_TRUE(b.client.Connect("1.0"));
    // Waiting for a non-empty list as well as the lobby keeps the index 0 below in range.
    ASSERT_TRUE(StepUntil({&a, &b}, [&] { return b.client.InLobby() && !b.client.RoomList().empty(); }));
    EXPECT_EQ(b.client.RoomList()[0].name, "GameRoomLOOPBACK01");
    ASSERT_TRUE(b.client.JoinRoom("GameRoomLOOPBACK01"));
    // Both sides must have seen the join: b being in the room does not yet mean that a has been
    // told about it.
    ASSERT_TRUE(StepUntil({&a, &b}, [&] { return b.client.InRoom() && a.client.Players().size() == 2; }));
    EXPECT_EQ(b.client.LocalActor(), 2);
    EXPECT_EQ(b.client.MasterActor(), 1);

    ASSERT_TRUE(a.client.SendRpc(7, Mid("SetAliveCount"), RemoteTarget::All, {int32_t{99}}, true));
    ASSERT_TRUE(StepUntil({&a, &b}, [&] { return b.events.size() >= 2; }));
    EXPECT_EQ(b.events, (std::vector<std::string>{"joined", "rpc:SetAliveCount:99:s1"}));

    ASSERT_TRUE(b.client.LeaveRoom());
    ASSERT_TRUE(StepUntil({&a, &b}, [&] { return a.client.Players().size() == 1 && b.client.InLobby(); }));
    b.client.Disconnect();
    // a sent its call to RemoteTarget::All, yet no rpc entry is expected here: the sender's own
    // call must not come back through remoteCall.
    EXPECT_EQ(a.events, (std::vector<std::string>{"joined", "entered:2", "left:2"}));
    // rfind with position 0 matches only at the start, making this a prefix test. It also covers
    // the Disconnect just above, which must not be reported as a failure.
    for (auto& e : b.events) EXPECT_EQ(e.rfind("failed:", 0), std::string::npos) << e;
}

TEST(RoomdTest, UdpPeerThatStopsAcknowledgingIsDroppedAtTheOutboundLimit) {
    // ENet queues whatever it is given; the room's outbound limit must still drop a peer that
    // falls behind instead of the host's memory growing with the room's traffic.
    EnetRoomHostSettings settings;
    // Port 0 leaves the choice to the system; the sessions ask host.Port() for the result.
    settings.port = 0;
    settings.limits.maxOutboundFrames = 32;
    // This and the peer timeout lie far beyond the test's duration, so a silent b can only be
    // dropped for its outbound backlog.
    settings.limits.livenessTimeoutSeconds = 600;
    settings.peerTimeoutMilliseconds = 60000;
    EnetRoomHost host(settings, {});
    std::string error;
    ASSERT_TRUE(host.Start(error)) << error;
    Session a(host.Port()), b(host.Port());
    auto start = std::chrono::steady_clock::now();
    // Rounds of the host and the given sessions until `done`; false after a wall-clock guard.
    auto run = [&](std::vector<Session*> sessions, const std::function<bool()>& done) {
        // `done` runs before every round and once more after the loop, so a predicate with side
        // effects acts each time.
        for (int round = 0; round < 5000 && !done(); ++round) {
            double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            for (auto* s : sessions) s->client.Dispatch(now);
            for (auto* s : sessions) s->client.Flush(now);
            host.Service(1);
        }
        return done();
    };
    ASSERT_TRUE(a.client.Connect("1.0"));
    ASSERT_TRUE(b.client.Connect("1.0"));
    ASSERT_TRUE(run({&a, &b}, [&] { return a.client.InLobby() && b.client.InLobby(); }));
    ASSERT_TRUE(a.client.CreateRoom("R", {}));
    ASSERT_TRUE(run({&a, &b}, [&] { return a.client.InRoom(); }));
    ASSERT_TRUE(b.client.JoinRoom("R"));
    ASSERT_TRUE(run({&a, &b}, [&] { return b.client.InRoom() && a.client.Players().size() == 2; }));
    // b stops polling, so its ENet acknowledges nothing; a keeps calling.
    int sent = 0;
    EXPECT_TRUE(run({&a},
                    [&] {
                        // The predicate doubles as the traffic source: each evaluation sends ten
                        // calls, stopping at 2000 after 200 evaluations.
                        if (sent < 2000) {
                            for (int i = 0; i < 10; ++i)
                                a.client.SendRpc(7, Mid("M"), RemoteTarget::Others, {int32_t{sent}}, false);
                            sent += 10;
                        }
                        return host.Server().Stats().overflowDisconnects == 1;
                    }))
        << "sent " << sent;
    // The drop must also reach the room as a departure, leaving a as its only player.
    EXPECT_TRUE(run({&a}, [&] { return a.client.Players().size() == 1; }));
}

TEST(RoomdTest, UdpSlowReaderIsDroppedAtTheByteBoundWithENetsShareCounted) {
    // Few, large frames: the frame count never comes near its bound, the bytes do. What ENet
    // holds for the stalled peer counts, so the room's queue alone need not reach the bound.
    EnetRoomHostSettings settings;
    settings.port = 0;
    settings.limits.maxOutboundBytes = 96 * 1024;
    settings.limits.livenessTimeoutSeconds = 600;
    settings.peerTimeoutMilliseconds = 60000;
    settings.transportWindowBytes = 64 * 1024;
    // Declared before the host and so destroyed after it, because the log callback writes here for
    // as long as the host exists.
    std::vector<std::string> lines;
    EnetRoomHost host(settings, [&](engine::LogLevel, std::string_view t) { lines.emplace_back(t); });
    std::string error;
    ASSERT_TRUE(host.Start(error)) << error;
    Session a(host.Port()), b(host.Port());
    auto run = [&](std::vector<Session*> sessions, const std::function<bool()>& done) {
        auto start = std::chrono::steady_clock::now();
        while (!done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
            double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            for (auto* s : sessions) s->client.Dispatch(now);
            for (auto* s : sessions) s->client.Flush(now);
            host.Service(1);
        }
        return done();
    };
    ASSERT_TRUE(a.client.Connect("1.0"));
    ASSERT_TRUE(b.client.Connect("1.0"));
    ASSERT_TRUE(run({&a, &b}, [&] { return a.client.InLobby() && b.client.InLobby(); }));
    ASSERT_TRUE(a.client.CreateRoom("R", {}));
    ASSERT_TRUE(run({&a, &b}, [&] { return a.client.InRoom(); }));
    ASSERT_TRUE(b.client.JoinRoom("R"));
    ASSERT_TRUE(run({&a, &b}, [&] { return b.client.InRoom() && a.client.Players().size() == 2; }));
    int sent = 0;
    EXPECT_TRUE(run({&a},
                    [&] {
                        if (sent < 400) {
                            // One call of about 2000 bytes per evaluation, so the 98304-byte bound
                            // corresponds to roughly 49 of them.
                            a.client.SendRpc(7, Mid("M"), RemoteTarget::Others, {std::string(2000, 'x')},
                                             false);
                            ++sent;
                        }
                        return host.Server().Stats().overflowDisconnects == 1;
                    }))
        << "sent " << sent;
    // 100 calls would be about 200000 bytes, twice the bound; the drop has to come well before the
    // 400-call cap.
    EXPECT_LT(sent, 100);
    bool logged = false;
    for (auto& l : lines) logged |= l.find("disconnected") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST(RoomdTest, OversizedDatagramFloodIsCountedNotLoggedPerDatagram) {
    EnetRoomHostSettings settings;
    settings.port = 0;
    std::vector<std::string> lines;
    EnetRoomHost host(settings, [&](engine::LogLevel, std::string_view t) { lines.emplace_back(t); });
    std::string error;
    ASSERT_TRUE(host.Start(error)) << error;
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(host.Port());
    // Larger than the 4096 bytes ENet accepts as its maximum datagram size.
    std::vector<uint8_t> big(6000, 0xab);
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 50; ++i)
            sendto(fd, big.data(), big.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        // Servicing after every burst of 50 empties the socket's receive buffer before the next
        // one.
        host.Service(1);
    }
    close(fd);
    // 1000 datagrams are sent, but UDP may discard some when the buffer is full, so only a tenth
    // must be counted. The log may hold three lines at most, however many errors there were.
    EXPECT_GE(host.ServiceErrors(), 100u);
    EXPECT_LE(lines.size(), 3u);
}

// A peer that sends a frame over the room's limit (a client without the size check): the host
// takes it in, the room counts and drops it, and the frames behind it on the reliable channel
// still arrive, instead of ENet discarding it unacknowledged and stalling that peer.
TEST(RoomdTest, OversizeFrameFromAPeerIsCountedAndDoesNotStallIt) {
    EnetRoomHostSettings settings;
    settings.port = 0;
    EnetRoomHost host(settings, {});
    std::string error;
    ASSERT_TRUE(host.Start(error)) << error;
    EnetClientSettings cs;
    cs.port = host.Port();
    EnetClientTransport link(cs);
    link.Open();
    std::vector<TransportEvent> events;
    auto run = [&](const std::function<bool()>& done) {
        auto start = std::chrono::steady_clock::now();
        while (!done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
            // One thread plays both ends: the flush sends the request, the host handles it, and
            // the poll collects any reply.
            link.Flush();
            host.Service(1);
            link.Poll(events);
        }
        return done();
    };
    auto got = [&](auto pick) {
        for (auto& e : events)
            if (e.kind == TransportEvent::Kind::Frame)
                if (auto d = Decode(e.bytes); d.ok() && pick(*d.message)) return true;
        return false;
    };
    link.Send(Encode(msg::Hello{"1.0"}), Channel::Reliable);
    ASSERT_TRUE(
        run([&] { return got([](const Message& m) { return std::holds_alternative<msg::Welcome>(m); }); }));
    std::vector<uint8_t> big = Encode(msg::Ping{1.0});
    // The front remains an encoded Ping; zeros pad it to twice the frame limit.
    big.resize(settings.limits.maxFrameBytes * 2, 0);
    link.Send(big, Channel::Reliable);
    link.Send(Encode(msg::Ping{2.0}), Channel::Reliable);
    EXPECT_TRUE(run([&] {
        return got([](const Message& m) {
            auto* p = std::get_if<msg::Pong>(&m);
            // The time identifies the ping being answered: 2.0 belongs to the one sent behind the
            // oversize frame, 1.0 to the padded one.
            return p && p->clientTime == 2.0;
        });
    })) << "the frame behind the oversize one never arrived";
    EXPECT_EQ(host.Server().Stats().oversizeFrames, 1u);
}

// The transport's loss option: reliable frames still all arrive, in order (ENet resends what
// the lost datagrams carried), while unreliable frames are lost for good at about the given rate.
TEST(RoomdTest, DatagramDropLosesUnreliableFramesAndKeepsReliableOnesInOrder) {
    EnetRoomHostSettings settings;
    settings.port = 0;
    EnetRoomHost host(settings, {});
    std::string error;
    ASSERT_TRUE(host.Start(error)) << error;
    EnetClientSettings cs;
    cs.port = host.Port();
    cs.dropPercent = 30;
    cs.dropSeed = 7;
    EnetClientTransport link(cs);
    link.Open();
    std::vector<double> pongs;
    auto run = [&](const std::function<bool()>& done,
                   std::chrono::milliseconds guard = std::chrono::seconds(20)) {
        auto start = std::chrono::steady_clock::now();
        while (!done() && std::chrono::steady_clock::now() - start < guard) {
            link.Flush();
            host.Service(1);
            // A new vector each round, so no Pong is recorded twice.
            std::vector<TransportEvent> events;
            link.Poll(events);
            for (auto& e : events)
                if (e.kind == TransportEvent::Kind::Frame)
                    if (auto d = Decode(e.bytes); d.ok())
                        if (auto* p = std::get_if<msg::Pong>(&*d.message)) pongs.push_back(p->clientTime);
        }
        return done();
    };
    link.Send(Encode(msg::Hello{"1.0"}), Channel::Reliable);
    constexpr int kPings = 200;
    // Queued without waiting for the Welcome: the reliable channel keeps order, so the Hello still
    // arrives first.
    for (int i = 0; i < kPings; ++i) link.Send(Encode(msg::Ping{static_cast<double>(i)}), Channel::Reliable);
    ASSERT_TRUE(run([&] { return pongs.size() == kPings; })) << pongs.size() << " pongs";
    // Ping i carries time i, so any reordering shows up as a mismatch at that index.
    for (int i = 0; i < kPings; ++i) ASSERT_EQ(pongs[i], i);

    pongs.clear();
    for (int i = 0; i < kPings; ++i) {
        link.Send(Encode(msg::Ping{1000.0 + i}), Channel::Unreliable);
        // Flushing after each ping keeps ENet from packing several into one datagram, so a loss
        // costs one ping and not a batch.
        link.Flush();
        host.Service(1);
    }
    // The answers come back reliably, so whatever is missing was lost on the way out.
    run([&] { return false; }, std::chrono::seconds(2));
    // With 30 percent dropped, about 140 of 200 should be answered; the two bounds accept 111 to
    // 169.
    EXPECT_GT(pongs.size(), kPings * 55 / 100);
    EXPECT_LT(pongs.size(), kPings * 85 / 100);
}

}  // namespace
}  // namespace net
