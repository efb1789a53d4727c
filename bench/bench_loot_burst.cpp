// The loot burst: every item spawner of the island fires at the same moment (5 s into the
// match), so the master announces the whole island's loot as room objects in one frame and the
// room relays each announcement to every member. This measures that burst against the room's
// per-peer outbound bounds (RoomLimits::maxOutboundFrames, maxOutboundBytes), with 100 clients
// on one RoomServer driven directly (a minimal in-process link, so the queue each peer holds
// after the room handled the burst is read before anything is taken from it).
//
// Reported time: the room's handling of the burst, summed over the host frames until every
// client has seen every item (receiving the master's frames, ticking, handing every peer its
// share). Counters: the most frames and bytes queued for one peer in any of those frames, the
// bounds and the share of them used, the announcements the other clients saw, the host frames
// the burst took (the client's own send bucket spreads it: 200 at once, then 50 a frame), and
// overflow disconnects (must stay 0). Arg: items in the burst (481 = the island's loot points).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "net/ClientTransport.h"
#include "net/RoomClient.h"
#include "net/RoomServer.h"

namespace {

struct Wire {
    net::PeerId id = 0;
    bool opened = false;
    bool connected = false;
    bool closed = false;
    std::vector<std::pair<std::vector<uint8_t>, net::Channel>> toServer;
    std::vector<net::TransportEvent> toClient;
};

class DirectTransport : public net::ClientTransport {
  public:
    explicit DirectTransport(Wire* wire) : wire_(wire) {}
    void Open() override { wire_->opened = true; }
    void Send(std::vector<uint8_t> frame, net::Channel channel) override {
        wire_->toServer.emplace_back(std::move(frame), channel);
    }
    void Poll(std::vector<net::TransportEvent>& out) override {
        for (auto& e : wire_->toClient) out.push_back(std::move(e));
        wire_->toClient.clear();
    }
    void Close() override { wire_->closed = true; }

  private:
    Wire* wire_;
};

struct Peak {
    size_t frames = 0;
    size_t bytes = 0;
};

class DirectRoom {
  public:
    explicit DirectRoom(int clients) : server_(net::RoomLimits{}) {
        wires_.resize(static_cast<size_t>(clients));
        for (size_t i = 0; i < wires_.size(); ++i) {
            wires_[i].id = static_cast<net::PeerId>(i + 1);
            Wire* w = &wires_[i];
            sessions_.push_back(std::make_unique<net::RoomClient>(
                [w] { return std::unique_ptr<net::ClientTransport>(new DirectTransport(w)); }));
            sessions_.back()->Callbacks().instantiated = [this](const net::msg::Instantiated&) {
                ++announced_;
            };
        }
    }
    net::RoomClient& Session(size_t i) { return *sessions_[i]; }
    net::RoomServer& Server() { return server_; }
    uint64_t Announced() const { return announced_; }

    // One host frame: clients dispatch and flush, then the room takes what they sent. Returns
    // the seconds the room spent and records the fullest peer queue before it is taken.
    double Step(Peak* peak = nullptr) {
        now_ += 1.0 / 30.0;
        for (auto& s : sessions_) s->Dispatch(now_);
        for (auto& s : sessions_) s->Flush(now_);
        auto t0 = std::chrono::steady_clock::now();
        for (Wire& w : wires_) {
            if (w.opened && !w.connected && !w.closed) {
                w.connected = true;
                server_.PeerConnected(w.id, now_);
                w.toClient.push_back(
                    {net::TransportEvent::Kind::Connected, net::Channel::Reliable, {}, true});
            }
            for (auto& [bytes, channel] : w.toServer) server_.Receive(w.id, bytes, channel, now_);
            w.toServer.clear();
        }
        server_.Tick(now_);
        if (peak)
            for (const Wire& w : wires_) {
                peak->frames = std::max(peak->frames, server_.QueuedFrames(w.id));
                peak->bytes = std::max(peak->bytes, server_.QueuedBytes(w.id));
            }
        std::vector<net::OutFrame> out;
        for (Wire& w : wires_) {
            out.clear();
            server_.TakeOutgoing(w.id, out);
            for (auto& f : out)
                w.toClient.push_back({net::TransportEvent::Kind::Frame, f.channel, f.Bytes(), true});
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        for (net::PeerId id : server_.TakeDisconnects())
            wires_[id - 1].toClient.push_back(
                {net::TransportEvent::Kind::Disconnected, net::Channel::Reliable, {}, true});
        return seconds;
    }

  private:
    net::RoomServer server_;
    std::vector<Wire> wires_;
    std::vector<std::unique_ptr<net::RoomClient>> sessions_;
    uint64_t announced_ = 0;
    double now_ = 0;
};

// Loot templates in the order the island's spawners make them (two weapons, one prop).
const char* const kPaths[] = {"GameProps/Weapons/AKM", "GameProps/Weapons/AKM", "GameProps/Props/Aimpoint2X"};

void BM_LootBurst100Clients(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    const int clients = 100;
    Peak peak;
    uint64_t overflows = 0, announced = 0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DirectRoom room(clients);  // set-up is not measured (manual time)
        for (int i = 0; i < clients; ++i) room.Session(static_cast<size_t>(i)).Connect("bench");
        for (int i = 0; i < 3; ++i) room.Step();
        room.Session(0).CreateRoom("R", {});
        for (int i = 0; i < 3; ++i) room.Step();
        for (int i = 1; i < clients; ++i) room.Session(static_cast<size_t>(i)).JoinRoom("R");
        for (int i = 0; i < 4; ++i) room.Step();
        if (!room.Session(clients - 1).InRoom()) {
            state.SkipWithError("room not formed");
            return;
        }
        uint64_t before = room.Announced();
        net::RoomClient& master = room.Session(0);
        for (int i = 0; i < items; ++i) {
            int32_t id = master.AllocateViewId();
            master.Instantiate(kPaths[i % 3], {id}, {static_cast<float>(i), 20, 0}, {0, 0, 0, 1}, true);
        }
        const uint64_t expected = static_cast<uint64_t>(items) * static_cast<uint64_t>(clients - 1);
        double seconds = 0;
        frames = 0;
        while (room.Announced() - before < expected && frames < 600) {
            seconds += room.Step(&peak);
            ++frames;
        }
        announced = room.Announced() - before;
        overflows = room.Server().Stats().overflowDisconnects;
        state.ResumeTiming();
        state.SetIterationTime(seconds);
    }
    const net::RoomLimits limits;
    state.counters["items"] = items;
    state.counters["peak_frames_per_peer"] = static_cast<double>(peak.frames);
    state.counters["peak_bytes_per_peer"] = static_cast<double>(peak.bytes);
    state.counters["limit_frames"] = static_cast<double>(limits.maxOutboundFrames);
    state.counters["limit_bytes"] = static_cast<double>(limits.maxOutboundBytes);
    state.counters["share_of_limit"] =
        std::max(static_cast<double>(peak.frames) / static_cast<double>(limits.maxOutboundFrames),
                 static_cast<double>(peak.bytes) / static_cast<double>(limits.maxOutboundBytes));
    state.counters["announced_to_others"] = static_cast<double>(announced);
    state.counters["overflow_disconnects"] = static_cast<double>(overflows);
    state.counters["host_frames_to_deliver"] = frames;
}
BENCHMARK(BM_LootBurst100Clients)
    ->Arg(481)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
