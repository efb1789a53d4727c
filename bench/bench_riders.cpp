// 100 riders in one room on the in-process hub while the host runs at 30 frames per second.
// The vehicles are room objects created by the master; every rider's client sends its
// vehicle's pose calls each frame to All, as a ridden vehicle does: a car or bike one
// "UpdatePos" (position, rotation), a horse that and its three animation calls (two floats and
// a bool). Reported time: what the room side (hub links and room logic) spends per simulated
// second; the clients' own dispatch is left out.
//
// Counters, per simulated second unless named otherwise:
//   frames_in          reliable and mirror frames the room received;
//   calls_delivered    pose calls handed to the other clients (all 99 receivers summed);
//   delivered_ratio    calls_delivered / (calls sent x 99): below 1 when the room or a client
//                      budget holds calls back (they arrive late, never lost);
//   rate_limited       frames the room held over a peer's or the room's inbound rate;
//   client_deferred    frames a client held back under its own reliable budget;
//   peak_peer_fps      the most frames one peer had accepted in one second (whole run);
//   held_max           the most frames held over the rate for one peer at a second's end;
//   disconnects        peers dropped for overflow or holding too much (whole run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/HubRoom.h"

namespace {

constexpr uint16_t kUpdatePos = 1;
constexpr uint16_t kUpdateAnimSpeed = 2;
constexpr uint16_t kUpdateAnimStrafe = 3;
constexpr uint16_t kUpdateAnimRun = 4;

void RunRiders(benchmark::State& state, bool horses) {
    const int clients = static_cast<int>(state.range(0));
    benchsupport::HubRoom room(clients);
    net::RoomHub& hub = room.hub;
    auto& sessions = room.sessions;
    uint64_t callsSeen = 0;
    for (auto& s : sessions) s->Callbacks().remoteCall = [&](const net::msg::RpcEvent&) { ++callsSeen; };
    room.Form();
    // One room-owned vehicle per rider, as the island's spawners make them.
    std::vector<int32_t> vehicles;
    for (int i = 0; i < clients; ++i) {
        int32_t id = sessions[0]->AllocateViewId();
        sessions[0]->Instantiate(horses ? "CarPrefabs/Horse0" : "CarPrefabs/Car0", {id}, {}, {}, true);
        vehicles.push_back(id);
    }
    room.Settle(5);
    if (!room.Formed()) {
        state.SkipWithError("room not formed");
        return;
    }

    const net::RoomServerStats& stats = hub.Server().Stats();
    const uint64_t framesBefore = stats.framesReceived;
    const uint64_t limitedBefore = stats.rateLimitedFrames;
    uint64_t deferredBefore = 0;
    for (auto& s : sessions) deferredBefore += s->SendStats().reliableFramesDeferred;
    callsSeen = 0;
    uint64_t callsSent = 0;
    size_t heldMax = 0;
    engine::Vector3 pos{100, 2, 100};
    const engine::Quaternion rot{0, 0.38268343f, 0, 0.92387953f};
    for (auto _ : state) {
        double serverSeconds = 0;
        for (int f = 0; f < 30; ++f) {  // one simulated second
            pos.x += 0.5f;
            for (int i = 0; i < clients; ++i) {
                net::RoomClient& s = *sessions[static_cast<size_t>(i)];
                int32_t view = vehicles[static_cast<size_t>(i)];
                s.SendRpc(view, kUpdatePos, net::RemoteTarget::All, {pos, rot}, true);
                ++callsSent;
                if (!horses) continue;
                s.SendRpc(view, kUpdateAnimSpeed, net::RemoteTarget::All, {1.0f}, true);
                s.SendRpc(view, kUpdateAnimStrafe, net::RemoteTarget::All, {-0.25f}, true);
                s.SendRpc(view, kUpdateAnimRun, net::RemoteTarget::All, {true}, true);
                callsSent += 3;
            }
            serverSeconds += room.Step(true);
        }
        for (net::PeerId peer : hub.OpenLinks())
            heldMax = std::max(heldMax, hub.Server().HeldInboundFrames(peer));
        state.SetIterationTime(serverSeconds);
    }
    uint64_t deferred = 0;
    for (auto& s : sessions) deferred += s->SendStats().reliableFramesDeferred;
    const auto perSecond = benchmark::Counter::kAvgIterations;
    state.counters["frames_in"] =
        benchmark::Counter(static_cast<double>(stats.framesReceived - framesBefore), perSecond);
    state.counters["calls_delivered"] = benchmark::Counter(static_cast<double>(callsSeen), perSecond);
    state.counters["delivered_ratio"] =
        callsSent ? static_cast<double>(callsSeen) / (static_cast<double>(callsSent) * (clients - 1)) : 0.0;
    state.counters["rate_limited"] =
        benchmark::Counter(static_cast<double>(stats.rateLimitedFrames - limitedBefore), perSecond);
    state.counters["client_deferred"] =
        benchmark::Counter(static_cast<double>(deferred - deferredBefore), perSecond);
    state.counters["peak_peer_fps"] = static_cast<double>(stats.peakPeerFramesPerSecond);
    state.counters["held_max"] = static_cast<double>(heldMax);
    state.counters["disconnects"] =
        static_cast<double>(stats.overflowDisconnects + stats.heldInboundDisconnects);
}

void BM_CarRiders(benchmark::State& state) {
    RunRiders(state, false);
}
void BM_HorseRiders(benchmark::State& state) {
    RunRiders(state, true);
}
BENCHMARK(BM_CarRiders)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HorseRiders)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
