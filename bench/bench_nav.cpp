// Navigation at match scale: the bake of a 2 km floor with a few thousand box obstacles (and a
// flat 1 km square, on one thread and on several), a cache hit, path searches across that
// mesh, and the frame step of 100 agents walking as a crowd.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/runtime/Context.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

struct World {
    TypeRegistry registry;
    std::unique_ptr<Context> ctx;
    std::unique_ptr<ContextScope> scope;
    uint32_t seed = 7;

    World() {
        RegisterPhysics(registry);
        RegisterNav(registry);
        ContextOptions options;
        options.content = std::make_shared<ContentLibrary>();
        ctx = std::make_unique<Context>(registry, options);
        scope = std::make_unique<ContextScope>(*ctx);
    }
    float Next() {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0f;
    }
    void Box(Vector3 pos, Vector3 size) {
        GameObject& go = ctx->CreateGameObject("box");
        go.SetLayer(15);
        go.transform().SetPosition(pos);
        go.AddComponent<BoxCollider>().size = size;
    }
    // A floor `side` metres across with `obstacles` boxes on a jittered grid.
    void Floor(float side, int obstacles) {
        Box({0, -0.5f, 0}, {side, 1, side});
        int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(obstacles))));
        float spacing = side / perRow;
        for (int i = 0; i < obstacles; ++i) {
            float x = -side / 2 + spacing * (i % perRow + 0.2f + 0.6f * Next());
            float z = -side / 2 + spacing * (i / perRow + 0.2f + 0.6f * Next());
            float h = 1 + 4 * Next();
            Box({x, h / 2, z}, {2 + 6 * Next(), h, 2 + 6 * Next()});
        }
    }
    NavSystem& Nav() { return ctx->GetSystem<NavSystem>(); }
    Vector3 Point(float half) { return {(Next() * 2 - 1) * half, 0, (Next() * 2 - 1) * half}; }
};

void Bake(benchmark::State& state, float side, int obstacles, int threads) {
    World w;
    w.Floor(side, obstacles);
    w.Nav().settings.bakeThreads = threads;
    for (auto _ : state) {
        w.Nav().SetCache(nullptr);  // a fresh cache: a real bake every time
        w.Nav().Rebuild();
        if (!w.Nav().EnsureMesh()) state.SkipWithError("no mesh");
        state.SetIterationTime(w.Nav().LastBake().bakeSeconds);
    }
    state.counters["polygons"] = static_cast<double>(w.Nav().PolygonCount());
    state.counters["tiles"] = w.Nav().LastBake().tiles;
}

void BM_NavBake2km(benchmark::State& state) {
    Bake(state, 2000, 4000, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_NavBake2km)->Arg(1)->Arg(0)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_NavBakeFlat1km(benchmark::State& state) {
    Bake(state, 1000, 0, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_NavBakeFlat1km)->Arg(1)->Arg(0)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// A context whose cache already holds the mesh: what loading the scene costs it.
void BM_NavCacheHit2km(benchmark::State& state) {
    World w;
    w.Floor(2000, 4000);
    if (!w.Nav().EnsureMesh()) state.SkipWithError("no mesh");
    for (auto _ : state) {
        w.Nav().Rebuild();
        w.Nav().EnsureMesh();
    }
}
BENCHMARK(BM_NavCacheHit2km)->Unit(benchmark::kMillisecond);

// Walkable length between random points at most range(0) metres apart on the 2 km mesh.
void BM_NavPathLength2km(benchmark::State& state) {
    static World* w = [] {
        auto* world = new World;
        world->Floor(2000, 4000);
        world->Nav().EnsureMesh();
        return world;
    }();
    ContextScope scope(*w->ctx);
    float reach = static_cast<float>(state.range(0));
    int found = 0;
    for (auto _ : state) {
        Vector3 a = w->Point(950);
        Vector3 b = a + Vector3{(w->Next() * 2 - 1) * reach, 0, (w->Next() * 2 - 1) * reach};
        b.x = std::clamp(b.x, -950.0f, 950.0f);
        b.z = std::clamp(b.z, -950.0f, 950.0f);
        NavMeshHit ha, hb;
        if (!w->Nav().SamplePosition(a, ha, 10) || !w->Nav().SamplePosition(b, hb, 10)) continue;
        float len = w->Nav().PathLength(ha.position, hb.position);
        found += std::isfinite(len) ? 1 : 0;
        benchmark::DoNotOptimize(len);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NavPathLength2km)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// 100 agents on a 200 m obstructed floor walking to random points, each handed a new one on
// arrival: the navigation step of one frame (planning, crowd steering, moves).
void BM_NavCrowd100(benchmark::State& state) {
    World w;
    w.Floor(200, 150);
    NavSystem& nav = w.Nav();
    nav.EnsureMesh();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 100; ++i) {
        GameObject& go = w.ctx->CreateGameObject("bot");
        go.transform().SetPosition({-20 + 4.0f * (i % 10), 0, -20 + 4.0f * (i / 10)});
        agents.push_back(&go.AddComponent<NavMeshAgent>());
    }
    for (NavMeshAgent* a : agents) a->SetDestination(w.Point(40));
    const float dt = 1.0f / 30;
    for (int i = 0; i < 60; ++i) nav.AfterUpdate(*w.ctx, dt);  // under way
    for (auto _ : state) {
        for (NavMeshAgent* a : agents)
            if (!a->hasPath() && !a->pathPending()) a->SetDestination(w.Point(40));
        nav.AfterUpdate(*w.ctx, dt);
    }
    state.counters["searches"] = static_cast<double>(nav.PathSearches());
}
BENCHMARK(BM_NavCrowd100)->Unit(benchmark::kMicrosecond);

}  // namespace
