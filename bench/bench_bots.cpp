// Online bots at match scale: 100 armed bots on the island in one context with no room, so every
// bot decides here, for 60 simulated seconds after a 2 s settle. The bots are made too tough to
// die, so all 100 decide for the whole run. Reported per frame: wall milliseconds ("ms_per_frame"),
// microseconds per bot ("us_per_bot"), path searches started by the navigation system, line tests
// (lines of fire and shot rays) and heap allocations made while the frame runs; then the bots'
// own share ("decide_*"): their update alone, run over every bot outside the frame. The island
// alone ({0, 0}) gives the frame's cost without bots.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include <nlohmann/json.hpp>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/ObjectPath.h"
#include "engine/core/runtime/Context.h"
#include "engine/nav/NavSystem.h"
#include "game/GameTypes.h"
#include "game/opponents/AIMotor.h"

namespace {
std::atomic<uint64_t> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using engine::Vector3;

constexpr int kFrames = 60 * 30;

nlohmann::json BenchScene() {
    return nlohmann::json::parse(R"({"objects": [
      {"name": "GameControlReceiver", "components": [{"type": "NetworkView", "viewID": 1}, {"type": "GameControlReceiver"}]},
      {"name": "NameLibrarySystem", "components": [{"type": "NameLibrarySystem",
        "chinaNameLibrary": "data/ChinaNameLibrary", "englishNameLibrary": "data/EnglishNameLibrary",
        "jaPanNameLibrary": "data/JapanNameLibrary", "koreaNameLibrary": "data/KoreaNameLibrary"}]},
      {"name": "Controller", "components": [{"type": "NetworkView", "viewID": 2},
        {"type": "SrealControlSyem", "isWait": false}]},
      {"template": "Island/Island"}]})");
}

void BotsOnTheIsland(benchmark::State& state) {
    const int kBots = static_cast<int>(state.range(0));
    const bool armed = state.range(1) != 0;
    engine::TypeRegistry registry;
    game::RegisterGameTypes(registry);
    std::string error;
    std::shared_ptr<engine::ContentLibrary> content =
        engine::ContentLibrary::LoadFolder(BR_CONTENT_DIR, &error);
    if (!content) {
        state.SkipWithError(error.c_str());
        return;
    }
    content->AddScene("BotBench", BenchScene(), false);
    engine::ContextOptions options;
    options.seed = 11;
    options.content = content;
    engine::Context ctx(registry, options);
    engine::ContextScope scope(ctx);
    if (!ctx.LoadSceneNow("BotBench")) {
        state.SkipWithError("the bench scene did not load");
        return;
    }
    engine::GameObject* paths = engine::FindObjectAtPath(ctx, "Island/AIPath/Paths0");
    if (!paths || paths->transform().childCount() < kBots) {
        state.SkipWithError("the island has too few online waypoints");
        return;
    }
    std::vector<game::AIMotor*> bots;
    for (int i = 0; i < kBots; ++i) {
        Vector3 at = paths->transform().GetChild(i)->position();
        engine::GameObject* go = ctx.Instantiate("EnemyPrefabs/Enemy" + std::to_string(i % 3), at);
        auto* bot = go ? go->GetComponent<game::AIMotor>() : nullptr;
        if (!bot) {
            state.SkipWithError("no bot template");
            return;
        }
        if (armed) bot->SetWeaponOnActive(false);
        bot->HP = bot->MaxHP = 1000000000;
        bots.push_back(bot);
    }
    ctx.StepFrames(60);

    engine::NavSystem& nav = ctx.GetSystem<engine::NavSystem>();
    double wallSeconds = 0;
    uint64_t searches = 0, lines = 0, allocations = 0;
    for (auto _ : state) {
        const uint64_t search0 = nav.PathSearches();
        const uint64_t lines0 = game::AIMotor::Stats().lineTests;
        const uint64_t alloc0 = gAllocations.load();
        auto start = std::chrono::steady_clock::now();
        ctx.StepFrames(kFrames);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        allocations += gAllocations.load() - alloc0;
        searches += nav.PathSearches() - search0;
        lines += game::AIMotor::Stats().lineTests - lines0;
    }
    const double frames = static_cast<double>(kFrames) * static_cast<double>(state.iterations());
    // The bots' own share: their per-frame update alone (the decision loop, timers, circle),
    // run again over every bot outside the frame, after the match above.
    constexpr int kPasses = 300;
    const uint64_t decideAlloc0 = gAllocations.load();
    const uint64_t decideLines0 = game::AIMotor::Stats().lineTests;
    auto decideStart = std::chrono::steady_clock::now();
    for (int pass = 0; pass < kPasses; ++pass)
        for (game::AIMotor* b : bots) b->Update();
    const double decideSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - decideStart).count();
    const double decideAllocs = static_cast<double>(gAllocations.load() - decideAlloc0);
    const double decideLines = static_cast<double>(game::AIMotor::Stats().lineTests - decideLines0);
    int alive = 0, engaged = 0;
    for (game::AIMotor* b : bots) {
        alive += b->HP > 0 ? 1 : 0;
        engaged += std::string(b->Mode()) == "engage" ? 1 : 0;
    }
    state.counters["ms_per_frame"] = wallSeconds * 1e3 / frames;
    state.counters["us_per_bot"] = kBots ? wallSeconds * 1e6 / frames / kBots : 0.0;
    state.counters["path_searches_per_frame"] = static_cast<double>(searches) / frames;
    state.counters["line_tests_per_frame"] = static_cast<double>(lines) / frames;
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / frames;
    if (kBots > 0) {
        state.counters["decide_us_per_bot"] = decideSeconds * 1e6 / kPasses / kBots;
        state.counters["decide_allocations_per_bot"] = decideAllocs / kPasses / kBots;
        state.counters["decide_line_tests_per_bot"] = decideLines / kPasses / kBots;
    }
    state.counters["alive"] = alive;
    state.counters["engaged_at_end"] = engaged;
}

// {bots, armed}: the island alone (the frame's own cost), 100 unarmed bots (patrol only), 100 armed.
BENCHMARK(BotsOnTheIsland)
    ->Args({0, 0})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
