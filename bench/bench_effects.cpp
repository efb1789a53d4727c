// The hit-mark and blood-spray pools at match scale: 100 shooters at a rifle's 0.1 s interval
// put 1000 bullet marks and sprays a second into one context (about 33 of each a frame). The
// scene is the shipped content's pool templates in an empty scene; a warm-up of 4 s fills the
// pools first. Reported time: one StepFrame (1/30 s) with its marks and sprays placed;
// "marksMade" and "spraysMade" count objects created during the timed frames (0 once warm).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/scenes/Content.h"
#include "game/GameTypes.h"
#include "game/character/weapons/effects/HitMarks.h"
#include "game/character/weapons/pools/FXPoolManager.h"
#include "game/character/weapons/pools/PoolController.h"

namespace {

void BM_PooledMarksAtMatchScale(benchmark::State& state) {
    engine::TypeRegistry reg;
    game::RegisterGameTypes(reg);
    std::string error;
    auto content = engine::ContentLibrary::LoadFolder(BR_CONTENT_DIR, &error);
    if (!content) {
        state.SkipWithError(error.c_str());
        return;
    }
    content->AddScene("BenchEffects",
                      nlohmann::json::parse(R"({"objects": [{"template": "Weapons/PoolController"}]})"),
                      false);
    engine::ContextOptions opts;
    opts.content = content;
    engine::Context ctx(reg, opts);
    engine::ContextScope scope(ctx);
    ctx.LoadSceneNow("BenchEffects");
    ctx.StepFrame();
    game::PoolController* pool = game::PoolController::_instance().Get();
    const engine::Template spray{"Weapons/BloodFX"};
    int frame = 0;
    auto oneFrame = [&] {
        // 1000 a second at 30 frames a second: 33 or 34 a frame.
        int n = (frame % 3 == 0) ? 34 : 33;
        for (int i = 0; i < n; ++i) {
            float x = static_cast<float>((frame * 37 + i * 13) % 200);
            game::HitMarks::Place({x, 0, static_cast<float>(i)}, {0, 1, 0});
            game::FXPoolManager::GetInstance().FXInstantiate(spray)->transform().SetPosition({x, 1, 0});
        }
        ctx.StepFrame();
        ++frame;
    };
    for (int i = 0; i < 4 * 30; ++i) oneFrame();
    size_t marksBefore = static_cast<size_t>(pool->transform().childCount());
    size_t objectsBefore = ctx.ObjectCount();
    for (auto _ : state) oneFrame();
    state.counters["marksMade"] =
        static_cast<double>(static_cast<size_t>(pool->transform().childCount()) - marksBefore);
    state.counters["spraysMade"] =
        static_cast<double>(ctx.ObjectCount() - objectsBefore) - state.counters["marksMade"].value;
}
BENCHMARK(BM_PooledMarksAtMatchScale)->Unit(benchmark::kMicrosecond);

}  // namespace
