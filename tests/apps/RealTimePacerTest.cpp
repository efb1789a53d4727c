// The host's pacing: which transports count as waiting on the network, and that a paced run's
// simulated time never gets ahead of real time.
#include "apps/battle/RealTimePacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using battle::RealTimePacer;

// A backend transport whose replies the test releases.
class FakeBackend : public backend::BackendTransport {
  public:
    std::vector<std::uint64_t>* sent;
    std::vector<backend::TransportReply>* ready;
    FakeBackend(std::vector<std::uint64_t>* s, std::vector<backend::TransportReply>* r) : sent(s), ready(r) {}
    void Send(std::uint64_t id, std::string) override { sent->push_back(id); }
    std::vector<backend::TransportReply> Poll() override { return std::exchange(*ready, {}); }
};

// A room transport whose events the test feeds.
class FakeRoom : public net::ClientTransport {
  public:
    std::vector<net::TransportEvent>* events;
    explicit FakeRoom(std::vector<net::TransportEvent>* e) : events(e) {}
    void Open() override {}
    void Send(std::vector<uint8_t>, net::Channel) override {}
    void Poll(std::vector<net::TransportEvent>& out) override {
        for (auto& e : *events) out.push_back(std::move(e));
        events->clear();
    }
    void Close() override {}
};

backend::TransportReply Reply(std::uint64_t id) {
    backend::TransportReply r;
    r.id = id;
    r.reached = true;
    return r;
}

TEST(RealTimePacer, ABackendWaitsWhileARequestHasNoReply) {
    RealTimePacer pacer;
    std::vector<std::uint64_t> sent;
    std::vector<backend::TransportReply> ready;
    auto transport = pacer.WatchBackend(std::make_unique<FakeBackend>(&sent, &ready));
    EXPECT_FALSE(pacer.Waiting());

    transport->Send(1, "a");
    transport->Send(2, "b");
    EXPECT_EQ(sent, (std::vector<std::uint64_t>{1, 2}));
    EXPECT_TRUE(pacer.Waiting());
    ready.push_back(Reply(1));
    EXPECT_EQ(transport->Poll().size(), 1u);
    EXPECT_TRUE(pacer.Waiting());  // one still in flight
    EXPECT_TRUE(transport->Poll().empty());
    ready.push_back(Reply(2));
    transport->Poll();
    EXPECT_FALSE(pacer.Waiting());

    // Closed or gone with requests in flight: nothing is waited for any more.
    transport->Send(3, "c");
    transport->Close();
    EXPECT_FALSE(pacer.Waiting());
    transport->Send(4, "d");
    transport.reset();
    EXPECT_FALSE(pacer.Waiting());
}

TEST(RealTimePacer, ARoomTransportWaitsFromOpenUntilItsConnectionEnds) {
    RealTimePacer pacer;
    std::vector<net::TransportEvent> events;
    auto factory = pacer.WatchRoom([&] { return std::make_unique<FakeRoom>(&events); });
    auto first = factory();
    auto second = factory();
    EXPECT_FALSE(pacer.Waiting());

    first->Open();
    second->Open();
    EXPECT_TRUE(pacer.Waiting());
    std::vector<net::TransportEvent> out;
    events.push_back({net::TransportEvent::Kind::Connected, net::Channel::Reliable, {}, true});
    first->Poll(out);
    EXPECT_TRUE(pacer.Waiting());
    events.push_back({net::TransportEvent::Kind::Disconnected, net::Channel::Reliable, {}, true});
    first->Poll(out);
    EXPECT_EQ(out.size(), 2u);     // events pass through unchanged
    EXPECT_TRUE(pacer.Waiting());  // the second is still open
    second->Close();
    EXPECT_FALSE(pacer.Waiting());

    first->Open();  // reconnecting counts again, until the transport goes
    EXPECT_TRUE(pacer.Waiting());
    first.reset();
    EXPECT_FALSE(pacer.Waiting());
}

// Time-outs counted in simulated seconds must not expire before that much real time passed:
// while waiting, N frames take at least N/30 s. (A lower bound only: a loaded machine runs
// slower, never faster.)
TEST(RealTimePacer, WhileWaitingFramesTakeAtLeastTheirRealTime) {
    RealTimePacer pacer;
    std::vector<std::uint64_t> sent;
    std::vector<backend::TransportReply> ready;
    auto transport = pacer.WatchBackend(std::make_unique<FakeBackend>(&sent, &ready));
    transport->Send(1, "sign-in");
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 15; ++frame) pacer.AfterFrame();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));

    // --realtime paces with nothing to wait for.
    RealTimePacer always(true);
    const auto again = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 6; ++frame) always.AfterFrame();
    EXPECT_GE(std::chrono::steady_clock::now() - again, std::chrono::milliseconds(200));
}

}  // namespace
