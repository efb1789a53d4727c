// A room of 100 clients on the in-process hub while the host runs at 30 frames per second:
// either each client streams the state mirror of its own character at 20 Hz, or the master
// alone streams 100 objects at 20 Hz (the room objects of a match). Reported time: what the
// room side (hub links and room logic) spends per simulated second; the clients' own dispatch
// is left out. Counters: mirrors delivered and frames the room received per simulated second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "net/RoomClient.h"
#include "net/RoomHub.h"

namespace {

void RunRoomMirrors(benchmark::State& state, bool masterOnly) {
    const int clients = static_cast<int>(state.range(0));
    const double frame = 1.0 / 30.0;
    net::RoomHub hub({}, 1, frame);
    std::vector<std::unique_ptr<net::RoomClient>> sessions;
    uint64_t mirrorsSeen = 0;
    for (int i = 0; i < clients; ++i) {
        sessions.push_back(std::make_unique<net::RoomClient>(hub.TransportFactory()));
        sessions.back()->Callbacks().mirror = [&](const net::msg::MirrorEvent&) { ++mirrorsSeen; };
    }
    auto step = [&](bool timed) {
        double now = hub.Now();
        for (auto& s : sessions) s->Dispatch(now);
        for (auto& s : sessions) s->Flush(now);
        auto t0 = std::chrono::steady_clock::now();
        hub.Step();
        return timed ? std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() : 0.0;
    };
    for (auto& s : sessions) s->Connect("bench");
    for (int i = 0; i < 5; ++i) step(false);
    sessions[0]->CreateRoom("R", {});
    for (int i = 0; i < 3; ++i) step(false);
    for (int i = 1; i < clients; ++i) sessions[i]->JoinRoom("R");
    for (int i = 0; i < 5; ++i) step(false);
    std::vector<int32_t> views;
    std::vector<size_t> senders;
    for (size_t i = 0; i < sessions.size(); ++i) {
        net::RoomClient& s = masterOnly ? *sessions[0] : *sessions[i];
        int32_t id = s.AllocateViewId();
        s.Instantiate("PlayerPrefab/Man", {id}, {}, {}, false);
        views.push_back(id);
        senders.push_back(masterOnly ? 0 : i);
    }
    for (int i = 0; i < 5; ++i) step(false);
    if (!sessions.back()->InRoom()) {
        state.SkipWithError("room not formed");
        return;
    }

    uint64_t framesBefore = hub.Server().Stats().framesReceived;
    double sendClock = 0;
    const double sendInterval = 1.0 / 20.0;
    net::MirrorState mirror{{1, 2, 3}, {0, 0, 0, 1}, {0.5f, 1.0f, 0.0f}};
    for (auto _ : state) {
        double serverSeconds = 0;
        for (int f = 0; f < 30; ++f) {  // one simulated second
            sendClock += frame;
            if (sendClock >= sendInterval - 1e-9) {
                sendClock -= sendInterval;
                for (size_t i = 0; i < sessions.size(); ++i) {
                    mirror.position.x += 0.01f;
                    sessions[senders[i]]->SendMirror(views[i], mirror);
                }
            }
            serverSeconds += step(true);
        }
        state.SetIterationTime(serverSeconds);
    }
    state.counters["mirrors_delivered_per_sim_s"] =
        benchmark::Counter(static_cast<double>(mirrorsSeen), benchmark::Counter::kAvgIterations);
    state.counters["frames_in_per_sim_s"] =
        benchmark::Counter(static_cast<double>(hub.Server().Stats().framesReceived - framesBefore),
                           benchmark::Counter::kAvgIterations);
}

void BM_RoomMirrors100Clients20Hz(benchmark::State& state) {
    RunRoomMirrors(state, false);
}
void BM_RoomMirrorsMaster100Objects20Hz(benchmark::State& state) {
    RunRoomMirrors(state, true);
}
BENCHMARK(BM_RoomMirrors100Clients20Hz)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomMirrorsMaster100Objects20Hz)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
