// A room of 100 clients on the in-process hub while the host runs at 30 frames per second:
// either each client streams the state mirror of its own character at 20 Hz, or the master
// alone streams 100 objects at 20 Hz (the room objects of a match). Reported time: what the
// room side (hub links and room logic) spends per simulated second; the clients' own dispatch
// is left out. Counters: mirrors delivered and frames the room received per simulated second.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/HubRoom.h"

namespace {

void RunRoomMirrors(benchmark::State& state, bool masterOnly) {
    const int clients = static_cast<int>(state.range(0));
    benchsupport::HubRoom room(clients);
    net::RoomHub& hub = room.hub;
    auto& sessions = room.sessions;
    uint64_t mirrorsSeen = 0;
    for (auto& s : sessions) s->Callbacks().mirror = [&](const net::msg::MirrorEvent&) { ++mirrorsSeen; };
    room.Form();
    std::vector<int32_t> views;
    std::vector<size_t> senders;
    for (size_t i = 0; i < sessions.size(); ++i) {
        net::RoomClient& s = masterOnly ? *sessions[0] : *sessions[i];
        int32_t id = s.AllocateViewId();
        s.Instantiate("PlayerPrefab/Man", {id}, {}, {}, false);
        views.push_back(id);
        senders.push_back(masterOnly ? 0 : i);
    }
    room.Settle(5);
    if (!room.Formed()) {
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
            sendClock += benchsupport::HubRoom::kFrame;
            if (sendClock >= sendInterval - 1e-9) {
                sendClock -= sendInterval;
                for (size_t i = 0; i < sessions.size(); ++i) {
                    mirror.position.x += 0.01f;
                    sessions[senders[i]]->SendMirror(views[i], mirror);
                }
            }
            serverSeconds += room.Step(true);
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
