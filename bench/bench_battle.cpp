// Whole runs of the game host, in process and as fast as it goes (no trace file, quiet): from
// the start-up scene offline, and online rooms of 4, 16 and 100 clients on the in-process room
// service (40 s stays in the pre-match scenes). Reported: "sim_s_per_wall_s", simulated seconds
// per wall-clock second over the whole run (content loading and set-up included); the profile
// folders are made fresh for each run, outside the timing.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "apps/battle/BattleHost.h"
#include "apps/battle/HostOptions.h"

namespace {

namespace fs = std::filesystem;

std::string MakeTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "br-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

void RunHost(benchmark::State& state, const std::string& mode, int clients, double seconds) {
    int failures = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = MakeTempFolder();
        battle::HostOptions o;
        o.mode = mode;
        o.clients = clients;
        o.frames = static_cast<int>(seconds * 30);
        o.profileDir = folder + "/profile";
        o.keyDir = folder + "/keys";
        o.quiet = true;
        state.ResumeTiming();
        {
            battle::BattleHost host(o);
            if (host.Run() != 0) ++failures;
        }
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(folder, ec);
        state.ResumeTiming();
    }
    if (failures > 0) state.SkipWithError("a run ended with a non-zero exit code");
    state.counters["sim_s_per_wall_s"] =
        benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["clients"] = clients;
}

void BM_BattleOffline60s(benchmark::State& state) {
    RunHost(state, "offline", 1, 60);
}
// Through the offline match's plane, jump, paratroopers and spawn zones.
void BM_BattleOffline300s(benchmark::State& state) {
    RunHost(state, "offline", 1, 300);
}
void BM_BattleOnline40s(benchmark::State& state) {
    RunHost(state, "online", static_cast<int>(state.range(0)), 40);
}

BENCHMARK(BM_BattleOffline60s)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BattleOffline300s)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_BattleOnline40s)->Arg(4)->Arg(16)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
