// Physics hot paths: ray casts against a scene of a few thousand static colliders, one fixed
// step of a crowd of character bodies and rigid bodies, a match-scale scene, and the same
// queries on the shipped island (terrain, settlement meshes, doors, panes, hedges, props, water
// marks).
#include <benchmark/benchmark.h>

#include "engine/core/runtime/Context.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/world/PhysicsWorld.h"
#include "game/GameTypes.h"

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

// A fixed step where most trigger pairs stand still, as in a settlement: a trigger over the whole
// area (the safe zone), 16 loot-zone triggers, 600 doors (boxes under kinematic bodies) that
// stay closed inside them, and 20 characters walking through.
void BM_StepStillPairs(benchmark::State& state) {
    Scene s;
    s.Box({0, -0.5f, 0}, {400, 1, 400}, 15);
    s.Box({0, 50, 0}, {400, 100, 400}, 0).GetComponent<BoxCollider>()->isTrigger = true;
    for (int i = 0; i < 16; ++i)
        s.Box({-150.0f + 100.0f * (i % 4), 5, -150.0f + 100.0f * (i / 4)}, {60, 10, 60}, 0)
            .GetComponent<BoxCollider>()
            ->isTrigger = true;
    for (int i = 0; i < 600; ++i) {
        GameObject& door =
            s.Box({-180.0f + 15.0f * (i % 25), 1, -180.0f + 15.0f * (i / 25)}, {1, 2, 0.1f}, 0);
        auto& rb = door.AddComponent<Rigidbody>();
        rb.isKinematic = true;
        rb.useGravity = false;
    }
    std::vector<CharacterController*> walkers;
    for (int i = 0; i < 20; ++i) {
        GameObject& go = s.ctx->CreateGameObject("walker");
        go.transform().SetPosition({-100.0f + 10.0f * i, 0.1f, 3});
        walkers.push_back(&go.AddComponent<CharacterController>());
    }
    s.ctx->StepFrames(3);
    PhysicsWorld& world = s.ctx->GetSystem<PhysicsWorld>();
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < walkers.size(); ++i) {
            float a = 0.05f * static_cast<float>(frame + static_cast<int>(i));
            walkers[i]->Move({0.15f * std::cos(a), -0.05f, 0.15f * std::sin(a)});
        }
        ++frame;
        state.ResumeTiming();
        world.FixedStep(*s.ctx, 0.02f);
    }
}
BENCHMARK(BM_StepStillPairs)->Unit(benchmark::kMicrosecond);

// --- Match scale ----------------------------------------------------------------------------------
// A 2 km island: a 1025x1025 terrain, 2,000 static boxes (buildings, rocks), 3,000 loot triggers,
// and 100 characters, each a character-controller body with 10 animated hit-box colliders as
// children, all walking every frame. A frame's physics part is the moves, 100 shots (rays of
// 50-500 m) and 100 ground checks (small spheres at the feet).

constexpr int kTerrainSamples = 1025;
constexpr float kIsland = 2048.0f;

float IslandHeight(float x, float z) {
    return 8.0f * std::sin(x * 0.006f) * std::cos(z * 0.0045f) + 3.0f * std::sin((x + z) * 0.02f) + 12.0f;
}

constexpr int kCharacterLayer = 8;
constexpr int kHitBoxLayer = 9;

struct MatchScene : Scene {
    struct Walker {
        CharacterController* body;
        std::vector<Transform*> limbs;
    };
    std::vector<Walker> walkers;
    uint32_t seed = 7;
    int frame = 0;

    float Next() {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0f;
    }

    MatchScene() {
        GameObject& land = ctx->CreateGameObject("terrain");
        land.transform().SetPosition({-kIsland * 0.5f, 0, -kIsland * 0.5f});
        auto& terrain = land.AddComponent<TerrainCollider>();
        terrain.sampleCountX = terrain.sampleCountZ = kTerrainSamples;
        terrain.size = {kIsland, 0, kIsland};
        terrain.heights.resize(static_cast<size_t>(kTerrainSamples) * kTerrainSamples);
        float cell = kIsland / (kTerrainSamples - 1);
        for (int z = 0; z < kTerrainSamples; ++z)
            for (int x = 0; x < kTerrainSamples; ++x)
                terrain.heights[static_cast<size_t>(z) * kTerrainSamples + x] =
                    IslandHeight(x * cell - kIsland * 0.5f, z * cell - kIsland * 0.5f);
        auto ground = [&](float x, float z) { return IslandHeight(x, z); };
        for (int i = 0; i < 2000; ++i) {
            float x = Next() * 1900 - 950, z = Next() * 1900 - 950;
            float h = 2 + 10 * Next();
            Box({x, ground(x, z) + h * 0.5f - 0.5f, z}, {3 + 12 * Next(), h, 3 + 12 * Next()}, 0);
        }
        for (int i = 0; i < 3000; ++i) {
            float x = Next() * 1900 - 950, z = Next() * 1900 - 950;
            GameObject& loot = Box({x, ground(x, z) + 0.5f, z}, {1.5f, 1, 1.5f}, 0);
            loot.GetComponent<BoxCollider>()->isTrigger = true;
        }
        for (int i = 0; i < 100; ++i) {
            float x = -300 + 60.0f * (i % 10) + 5 * Next(), z = -300 + 60.0f * (i / 10) + 5 * Next();
            GameObject& go = ctx->CreateGameObject("walker");
            go.SetLayer(kCharacterLayer);
            go.transform().SetPosition({x, ground(x, z) + 0.2f, z});
            auto& cc = go.AddComponent<CharacterController>();
            cc.radius = 0.4f;
            cc.height = 1.8f;
            cc.center = {0, 0.9f, 0};
            Walker w{&cc, {}};
            for (int k = 0; k < 10; ++k) {
                GameObject& limb = ctx->CreateGameObject("hitbox", &go.transform());
                limb.SetLayer(kHitBoxLayer);
                limb.transform().SetLocalPosition(
                    {0.2f * static_cast<float>(k % 3) - 0.2f, 0.2f + 0.16f * k, 0});
                limb.AddComponent<BoxCollider>().size = {0.25f, 0.3f, 0.25f};
                w.limbs.push_back(&limb.transform());
            }
            walkers.push_back(std::move(w));
        }
        ctx->StepFrames(30);  // the level has loaded and settled
    }

    // Game code's part of a frame: every character walks and animates.
    void MoveAll() {
        for (size_t i = 0; i < walkers.size(); ++i) {
            float a = 0.05f * static_cast<float>(frame + static_cast<int>(i));
            walkers[i].body->Move({0.15f * std::cos(a), -0.3f, 0.15f * std::sin(a)});
            for (size_t k = 0; k < walkers[i].limbs.size(); ++k)
                walkers[i].limbs[k]->SetLocalRotation(Quaternion::Euler({0, 0, 20.0f * std::sin(a + k)}));
        }
        ++frame;
    }

    bool Shot() {
        const Walker& w = walkers[static_cast<size_t>(Next() * 99.99f)];
        Vector3 origin = w.body->transform().position() + Vector3{0, 1.6f, 0};
        float angle = Next() * 6.2831853f;
        Vector3 dir{std::cos(angle), (Next() - 0.6f) * 0.1f, std::sin(angle)};
        return Physics::Raycast(origin, dir, 50 + 450 * Next());
    }

    bool GroundCheck(size_t i) {
        Vector3 feet = walkers[i % walkers.size()].body->transform().position();
        // The ground below the feet, as game code asks it: characters and hit boxes masked out.
        return Physics::CheckSphere(
            feet + Vector3{0, 0.2f, 0}, 0.3f,
            Physics::DefaultRaycastLayers & ~(1 << kCharacterLayer) & ~(1 << kHitBoxLayer));
    }
};

void BM_MatchFramePhysics(benchmark::State& state) {
    MatchScene s;
    int hits = 0, grounded = 0;
    for (auto _ : state) {
        s.MoveAll();
        for (int i = 0; i < 100; ++i) hits += s.Shot();
        for (size_t i = 0; i < 100; ++i) grounded += s.GroundCheck(i);
    }
    state.counters["ray_hit_rate"] = hits / (100.0 * state.iterations());
    state.counters["grounded_rate"] = grounded / (100.0 * state.iterations());
}
BENCHMARK(BM_MatchFramePhysics)->Unit(benchmark::kMillisecond);

void BM_MatchFixedStep(benchmark::State& state) {
    MatchScene s;
    PhysicsWorld& world = s.ctx->GetSystem<PhysicsWorld>();
    for (auto _ : state) {
        state.PauseTiming();
        s.MoveAll();
        state.ResumeTiming();
        world.FixedStep(*s.ctx, 0.02f);
    }
}
BENCHMARK(BM_MatchFixedStep)->Unit(benchmark::kMillisecond);

// One query in the match scene once the frame's moves have been synced.
void BM_MatchSingleRay(benchmark::State& state) {
    MatchScene s;
    s.MoveAll();
    s.Shot();
    int hits = 0;
    for (auto _ : state) hits += s.Shot();
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MatchSingleRay)->Unit(benchmark::kMicrosecond);

void BM_MatchSingleGroundSphere(benchmark::State& state) {
    MatchScene s;
    s.MoveAll();
    s.GroundCheck(0);
    size_t i = 0;
    int grounded = 0;
    for (auto _ : state) grounded += s.GroundCheck(i++);
    state.counters["grounded_rate"] = static_cast<double>(grounded) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MatchSingleGroundSphere)->Unit(benchmark::kMicrosecond);

// Scene teardown: every collider of a loaded scene destroyed in one frame.
void BM_SceneTeardown(benchmark::State& state) {
    int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Scene s;
        std::vector<GameObject*> objects;
        int side = static_cast<int>(std::sqrt(static_cast<float>(count))) + 1;
        for (int i = 0; i < count; ++i)
            objects.push_back(&s.Box({2.0f * (i % side), 0.5f, 2.0f * (i / side)}, {1, 1, 1}, 0));
        s.ctx->StepFrames(2);
        state.ResumeTiming();
        for (GameObject* go : objects) s.ctx->Destroy(*go);
        s.ctx->StepFrame();
        state.PauseTiming();
        s.scope.reset();
        s.ctx.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneTeardown)->Arg(2000)->Arg(8000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

// --- The island ----------------------------------------------------------------------------------

namespace {

// The shipped island in a scene of its own, loaded once for every island case.
struct IslandScene {
    TypeRegistry registry;
    std::shared_ptr<ContentLibrary> content;
    std::unique_ptr<Context> ctx;
    std::unique_ptr<ContextScope> scope;
    std::vector<Vector3> land;  // open-ground points (the island's waypoints)

    IslandScene() {
        game::RegisterGameTypes(registry);
        std::string error;
        content = ContentLibrary::LoadFolder(BR_CONTENT_DIR, &error);
        if (!content) {
            std::fprintf(stderr, "bench_physics: %s\n", error.c_str());
            std::abort();
        }
        content->AddScene("IslandOnly",
                          {{"objects", nlohmann::json::array({{{"template", "Island/Island"}}})}});
        ContextOptions options;
        options.content = content;
        ctx = std::make_unique<Context>(registry, options);
        scope = std::make_unique<ContextScope>(*ctx);
        ctx->LoadScene("IslandOnly");
        ctx->StepFrames(12);  // loaded, started, and its static colliders settled
        for (GameObject* root : ctx->RootObjects())
            if (Transform* paths = root->transform().Find("AIPath/Paths0"))
                for (Transform* c : paths->children()) land.push_back(c->position());
        if (land.empty()) {
            std::fprintf(stderr, "bench_physics: the island has no waypoints\n");
            std::abort();
        }
    }
    static IslandScene& Get() {
        static IslandScene scene;
        return scene;
    }
};

struct Draw {
    uint32_t seed = 1;
    float Next() {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0f;
    }
};

}  // namespace

// Rays of 50 to 500 m (the argument) from head height at random points of the island, nearly
// level in a random direction: shots and line-of-sight tests.
void BM_IslandRaycast(benchmark::State& state) {
    IslandScene& s = IslandScene::Get();
    ContextScope scope(*s.ctx);
    Draw d;
    float length = static_cast<float>(state.range(0));
    int hits = 0;
    for (auto _ : state) {
        const Vector3& p = s.land[static_cast<size_t>(d.Next() * s.land.size()) % s.land.size()];
        Vector3 origin = p + Vector3{d.Next() * 20 - 10, 1.5f, d.Next() * 20 - 10};
        float angle = d.Next() * 6.2831853f;
        RaycastHit hit;
        hits += Physics::Raycast(origin, {std::cos(angle), d.Next() * 0.1f - 0.05f, std::sin(angle)}, hit,
                                 length);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IslandRaycast)->Arg(50)->Arg(500);

// A straight-down ray of unlimited length against layer 15 from 250 m above: loot settling,
// bomb impacts and the circle-centre test.
void BM_IslandDownRay(benchmark::State& state) {
    IslandScene& s = IslandScene::Get();
    ContextScope scope(*s.ctx);
    Draw d;
    for (auto _ : state) {
        Vector3 origin{d.Next() * 1600 - 800, 250, d.Next() * 1600 - 800};
        benchmark::DoNotOptimize(Physics::Raycast(origin, Vector3::down(), Physics::Infinity, 1 << 15));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IslandDownRay);

// The character's ground test: a sphere of radius 2 against layer 15 at its feet.
void BM_IslandGroundSphere(benchmark::State& state) {
    IslandScene& s = IslandScene::Get();
    ContextScope scope(*s.ctx);
    Draw d;
    int touching = 0;
    for (auto _ : state) {
        const Vector3& p = s.land[static_cast<size_t>(d.Next() * s.land.size()) % s.land.size()];
        touching += Physics::CheckSphere(p + Vector3{0, d.Next() * 3, 0}, 2.0f, 1 << 15);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["touching"] = static_cast<double>(touching) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IslandGroundSphere);

// One frame's move of a walking character (0.2 m along, gravity down) on the island.
void BM_IslandCharacterMove(benchmark::State& state) {
    IslandScene& s = IslandScene::Get();
    ContextScope scope(*s.ctx);
    GameObject& go = s.ctx->CreateGameObject("walker");
    auto& body = go.AddComponent<CharacterController>();
    Draw d;
    int moves = 0;
    Vector3 dir{1, 0, 0};
    for (auto _ : state) {
        if (moves++ % 200 == 0) {  // a fresh start now and then, so the walk covers the island
            state.PauseTiming();
            const Vector3& p = s.land[static_cast<size_t>(d.Next() * s.land.size()) % s.land.size()];
            go.transform().SetPosition(p + Vector3{0, body.height / 2 + 0.05f, 0});
            float angle = d.Next() * 6.2831853f;
            dir = {std::cos(angle), 0, std::sin(angle)};
            state.ResumeTiming();
        }
        body.Move(dir * 0.2f + Vector3{0, -0.3f, 0});
    }
    state.SetItemsProcessed(state.iterations());
    go.SetActive(false);
}
BENCHMARK(BM_IslandCharacterMove);
