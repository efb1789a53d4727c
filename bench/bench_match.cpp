// Whole matches through the game host, in process, on one core, as fast as they go (quiet):
//   BM_MatchOffline   the offline match from the start-up scene: lobby, waiting room, plane,
//                     drop and the fight, until the host ends the run (the end panel and the
//                     return to the lobby) or 1800 simulated seconds pass;
//   BM_MatchOnline4   an online room of 4 clients on the in-process room service, filled to 100
//                     combatants with bots, over its first 300 simulated seconds (lobby, waiting
//                     room, plane, drop, landing and the first fights: every client simulates
//                     the whole room).
// Counters:
//   sim_s_per_wall_s          simulated seconds per wall second over the whole run (content
//                             loading and set-up included);
//   combatants                the offline player plus every enemy and paratrooper it met (from
//                             the run's trace), or the room's 100;
//   us_per_combatant_frame    wall microseconds per host frame per combatant (for the online
//                             room: per client context, so divided by 4 clients as well).
// Navigation meshes: the host keeps baked meshes in its per-machine cache folder, so a first
// run on a machine bakes the island once; the benchmark warms that cache before timing. The
// profile folders are fresh for each run, outside the timing.
//
// The most expensive steps (a profile of the same run):
//   perf record -F 300 --call-graph dwarf,16384 -o /tmp/match.perf \
//       build/apps/battle/battle --seed 1 --frames 9000 --quiet --profile /tmp/p --key-dir /tmp/k
//   perf report -i /tmp/match.perf --children --sort symbol --stdio -g none | head -80
// (without perf: valgrind --tool=callgrind build/apps/battle/battle --seed 1 --frames 1500 ...
// and callgrind_annotate --inclusive=yes).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "apps/battle/BattleHost.h"
#include "apps/battle/HostOptions.h"

namespace {

namespace fs = std::filesystem;

std::string MakeTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "br-match-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

struct RunResult {
    int exitCode = 0;
    long long frames = 0;
    int metOpponents = 0;  // enemies and paratroopers traced
    double wallSeconds = 0;
};

RunResult RunHost(const std::string& mode, int clients, int frames, double maxSeconds, bool trace) {
    const std::string folder = MakeTempFolder();
    battle::HostOptions o;
    o.mode = mode;
    o.clients = clients;
    o.frames = frames;
    o.maxSeconds = maxSeconds;
    o.profileDir = folder + "/profile";
    o.keyDir = folder + "/keys";
    if (trace) o.traceFile = folder + "/trace.jsonl";
    o.quiet = true;
    RunResult r;
    auto start = std::chrono::steady_clock::now();
    {
        battle::BattleHost host(o);
        r.exitCode = host.Run();
        if (engine::Context* c = host.ClientCount() > 0 ? host.Client(0) : nullptr)
            r.frames = static_cast<long long>(c->Time().frameCount);
    }
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (trace) {
        std::ifstream in(o.traceFile);
        for (std::string line; std::getline(in, line);)
            if (line.find("\"kind\":\"enemy_spawn\"") != std::string::npos ||
                line.find("\"kind\":\"paratrooper_drop\"") != std::string::npos)
                ++r.metOpponents;
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return r;
}

// A short offline run that reaches the match scene, so its navigation mesh is in the cache.
void WarmNavigationCache(benchmark::State& state, const std::string& mode, int clients) {
    state.PauseTiming();
    RunHost(mode, clients, 1500, 1800, false);
    state.ResumeTiming();
}

void Report(benchmark::State& state, const RunResult& total, double simSeconds, int combatants,
            int contexts) {
    state.counters["sim_s_per_wall_s"] = simSeconds / total.wallSeconds;
    state.counters["combatants"] = combatants;
    double frames = static_cast<double>(total.frames);
    if (frames > 0 && combatants > 0)
        state.counters["us_per_combatant_frame"] = total.wallSeconds * 1e6 / frames / combatants / contexts;
    state.counters["sim_s"] = simSeconds;
}

void BM_MatchOffline(benchmark::State& state) {
    WarmNavigationCache(state, "offline", 1);
    RunResult total;
    double sim = 0;
    int combatants = 0;
    for (auto _ : state) {
        RunResult r = RunHost("offline", 1, 0, 1800, true);
        if (r.exitCode != 0) state.SkipWithError("the run ended with a non-zero exit code");
        total.wallSeconds += r.wallSeconds;
        total.frames += r.frames;
        sim += static_cast<double>(r.frames) / 30.0;
        combatants = 1 + r.metOpponents;
    }
    Report(state, total, sim, combatants, 1);
}

void BM_MatchOnline4(benchmark::State& state) {
    WarmNavigationCache(state, "online", 1);
    RunResult total;
    double sim = 0;
    for (auto _ : state) {
        RunResult r = RunHost("online", 4, 300 * 30, 1800, false);
        if (r.exitCode != 0) state.SkipWithError("the run ended with a non-zero exit code");
        total.wallSeconds += r.wallSeconds;
        total.frames += r.frames;
        sim += static_cast<double>(r.frames) / 30.0;
    }
    Report(state, total, sim, 100, 4);
}

BENCHMARK(BM_MatchOffline)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_MatchOnline4)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
