// Physics hot paths: ray casts against a scene of a few thousand static colliders, and one
// fixed step of a crowd of character bodies and rigid bodies.
#include <benchmark/benchmark.h>

#include "engine/core/Context.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

struct Scene {
    TypeRegistry registry;
    std::unique_ptr<Context> ctx;
    std::unique_ptr<ContextScope> scope;

    Scene() {
        RegisterPhysics(registry);
        ContextOptions options;
        options.content = std::make_shared<ContentLibrary>();
        ctx = std::make_unique<Context>(registry, options);
        scope = std::make_unique<ContextScope>(*ctx);
    }

    GameObject& Box(Vector3 pos, Vector3 size, int layer) {
        GameObject& go = ctx->CreateGameObject("box");
        go.SetLayer(layer);
        go.transform().SetPosition(pos);
        go.AddComponent<BoxCollider>().size = size;
        return go;
    }

    // A 400 m floor with a grid of `count` buildings and crates on it.
    void Static(int count) {
        Box({0, -0.5f, 0}, {400, 1, 400}, 15);
        int side = static_cast<int>(std::sqrt(static_cast<float>(count)));
        for (int i = 0; i < count; ++i) {
            float x = -190 + 380.0f * (i % side) / side, z = -190 + 380.0f * (i / side) / side;
            float h = 1 + (i % 7);
            Box({x, h * 0.5f, z}, {2.0f + static_cast<float>(i % 3), h, 2.0f + static_cast<float>(i % 5)},
                i % 4 == 0 ? 9 : 0);
        }
    }
};

void BM_Raycast(benchmark::State& state) {
    Scene s;
    s.Static(static_cast<int>(state.range(0)));
    s.ctx->StepFrames(10);  // a running level: its static colliders have settled
    uint32_t seed = 1;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0f;
    };
    int hits = 0;
    for (auto _ : state) {
        Vector3 origin{next() * 380 - 190, 1.5f, next() * 380 - 190};
        float angle = next() * 6.2831853f;
        RaycastHit hit;
        hits += Physics::Raycast(origin, {std::cos(angle), -0.05f, std::sin(angle)}, hit, 200.0f);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast)->Arg(1000)->Arg(4000);

void BM_StepCrowd(benchmark::State& state) {
    Scene s;
    s.Static(2000);
    std::vector<CharacterController*> walkers;
    for (int i = 0; i < 100; ++i) {
        GameObject& go = s.ctx->CreateGameObject("walker");
        go.transform().SetPosition({-150.0f + 3 * (i % 10), 1.05f, -150.0f + 3 * (i / 10)});
        walkers.push_back(&go.AddComponent<CharacterController>());
    }
    for (int i = 0; i < 200; ++i) {
        GameObject& go =
            s.Box({100.0f + 2 * (i % 15), 2.0f + (i / 15), 100.0f + 2 * ((i / 3) % 5)}, {1, 1, 1}, 0);
        go.AddComponent<Rigidbody>();
    }
    PhysicsWorld& world = s.ctx->GetSystem<PhysicsWorld>();
    for (int i = 0; i < 10; ++i) world.FixedStep(*s.ctx, 0.02f);
    int frame = 0;
    for (auto _ : state) {
        // What a frame of game code does: every character moves, then the physics step runs.
        for (size_t i = 0; i < walkers.size(); ++i) {
            float a = 0.05f * static_cast<float>(frame + static_cast<int>(i));
            walkers[i]->Move({0.1f * std::cos(a), -0.2f, 0.1f * std::sin(a)});
        }
        world.FixedStep(*s.ctx, 0.02f);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepCrowd)->Unit(benchmark::kMillisecond);

}  // namespace
