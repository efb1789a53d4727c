// The player's character at match scale, one frame of one context per iteration:
// (a) 100 characters on the island ("MainScene_Offline") in one context, landed, walking
//     forward and jumping every 2 s under a script (every copy is its own owner offline);
// (b) one context in a room holding its own character and 99 mirrored copies of another
//     client's characters on a flat layer-15 ground (the other client and the hub run
//     outside the timed part);
// (c) 100 characters on the flat ground in one context, each with a rifle drawn and "Fire"
//     held, firing at the rifle's 0.1 s interval into a wall ahead (marks from the scene's
//     pool; magazines topped up outside the timed part every 2 s).
// Reported time: the measured context's StepFrame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/scenes/Content.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/Physics.h"
#include "game/GameTypes.h"
#include "game/character/CharacterControl.h"
#include "net/NetworkService.h"
#include "net/RoomHub.h"

namespace {

std::shared_ptr<engine::ContentLibrary> Content() {
    static std::shared_ptr<engine::ContentLibrary> content = [] {
        std::string error;
        std::shared_ptr<engine::ContentLibrary> c =
            engine::ContentLibrary::LoadFolder(BR_CONTENT_DIR, &error);
        if (!c) return c;
        c->AddScene("BenchGround", nlohmann::json::parse(R"({"objects": [
              {"name": "Ground", "layer": 15, "position": [0, -0.5, 0],
               "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]}]})"),
                    false);
        c->AddScene("BenchRange", nlohmann::json::parse(R"({"objects": [
              {"template": "Weapons/PoolController"},
              {"name": "Ground", "layer": 15, "position": [0, -0.5, 0],
               "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
              {"name": "Wall", "position": [0, 5, 40],
               "components": [{"type": "BoxCollider", "size": [400, 20, 1]}]}]})"),
                    false);
        return c;
    }();
    return content;
}

engine::TypeRegistry& Registry() {
    static engine::TypeRegistry registry;
    static bool filled = [] {
        game::RegisterGameTypes(registry);
        return true;
    }();
    (void)filled;
    return registry;
}

// Walks forward, pressing "Jump" for one frame every 60 frames, for `frames` frames from now.
void ScriptWalk(engine::Context& ctx, int frames) {
    auto& input = ctx.GetSystem<engine::InputSystem>().Script();
    input.SetAxis("Vertical", 1);
    const int now = ctx.FrameCount();
    for (int f = now + 30; f < now + frames; f += 60) input.Tap("Jump", f);
}

void BM_CharacterIsland100(benchmark::State& state) {
    auto content = Content();
    if (!content) {
        state.SkipWithError("content did not load");
        return;
    }
    engine::ContextOptions options;
    options.seed = 11;
    options.content = content;
    engine::Context ctx(Registry(), options);
    engine::ContextScope scope(ctx);
    // A shared navigation cache, as the host gives its clients: the island bakes its mesh at
    // the scene load, not inside a timed frame.
    static auto navCache = std::make_shared<engine::NavMeshCache>();
    ctx.GetSystem<engine::NavSystem>().SetCache(navCache);
    if (!ctx.LoadSceneNow("MainScene_Offline")) {
        state.SkipWithError("island scene did not load");
        return;
    }
    ctx.StepFrames(2);
    // A 10 x 10 grid around the island's middle, each just above the ground.
    int placed = 0;
    for (int i = 0; i < 10; ++i)
        for (int k = 0; k < 10; ++k) {
            engine::Vector3 top(-180.0f + 40.0f * i, 2000, -180.0f + 40.0f * k);
            engine::RaycastHit hit;
            if (!engine::Physics::Raycast(top, {0, -1, 0}, hit, 4000, 1 << 15)) continue;
            ctx.Instantiate("PlayerPrefab/Player0", hit.point + engine::Vector3(0, 0.5f, 0),
                            engine::Quaternion::identity());
            ++placed;
        }
    ctx.StepFrames(60);  // start, land, and whatever the scene does on its first uses
    const int frames = 1 << 20;
    ScriptWalk(ctx, frames);
    for (auto _ : state) ctx.StepFrame();
    state.counters["characters"] = placed;
}
BENCHMARK(BM_CharacterIsland100)->Unit(benchmark::kMicrosecond);

void BM_CharacterOwnerAnd99Mirrors(benchmark::State& state) {
    auto content = Content();
    if (!content) {
        state.SkipWithError("content did not load");
        return;
    }
    net::RoomHub hub(net::RoomLimits{}, 5);
    std::vector<std::unique_ptr<engine::Context>> clients;
    for (int i = 0; i < 2; ++i) {
        engine::ContextOptions options;
        options.seed = 40 + i;
        options.label = std::to_string(i);
        options.content = content;
        clients.push_back(std::make_unique<engine::Context>(Registry(), options));
        engine::ContextScope scope(*clients.back());
        clients.back()->Install(
            std::make_unique<net::NetworkService>(*clients.back(), hub.TransportFactory()));
        clients.back()->LoadSceneNow("BenchGround");
    }
    auto session = [&](int i) -> net::RoomClient& { return net::NetworkService::Of(*clients[i])->Session(); };
    auto step = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            for (auto& c : clients) c->StepFrame();
            hub.Step();
        }
    };
    for (int i = 0; i < 2; ++i) {
        engine::ContextScope scope(*clients[i]);
        session(i).Connect("bench");
    }
    step(5);
    {
        engine::ContextScope scope(*clients[0]);
        session(0).CreateRoom("R", net::RoomOptions{100, true, true});
    }
    step(5);
    {
        engine::ContextScope scope(*clients[1]);
        session(1).JoinRoom("R");
    }
    step(5);
    if (!session(1).InRoom()) {
        state.SkipWithError("room not formed");
        return;
    }
    // The measured client's own character, and 99 of the other client's.
    {
        engine::ContextScope scope(*clients[0]);
        net::NetworkService::Of(*clients[0])
            ->Instantiate("PlayerPrefab/Player0", {0, 0.5f, 0}, engine::Quaternion::identity());
    }
    {
        engine::ContextScope scope(*clients[1]);
        for (int i = 0; i < 99; ++i)
            net::NetworkService::Of(*clients[1])
                ->Instantiate("PlayerPrefab/Player0", {-150.0f + 3.0f * i, 0.5f, 20},
                              engine::Quaternion::identity());
    }
    step(20);
    const int frames = 1 << 20;
    for (auto& c : clients) {
        engine::ContextScope scope(*c);
        ScriptWalk(*c, frames);
    }
    size_t copies = 0;
    {
        engine::ContextScope scope(*clients[0]);
        copies = clients[0]->FindObjectsOfType<game::CharacterControl>().size();
    }
    for (auto _ : state) {
        double measured = 0;
        {
            engine::ContextScope scope(*clients[0]);
            auto t0 = std::chrono::steady_clock::now();
            clients[0]->StepFrame();
            measured = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
        {
            engine::ContextScope scope(*clients[1]);
            clients[1]->StepFrame();
        }
        hub.Step();
        state.SetIterationTime(measured);
    }
    state.counters["characters"] = static_cast<double>(copies);
}
BENCHMARK(BM_CharacterOwnerAnd99Mirrors)->UseManualTime()->Unit(benchmark::kMicrosecond);

// (c) 100 characters on the flat ground in one context, each with a rifle drawn and "Fire" held:
//     every one fires at the rifle's 0.1 s interval into a wall 30 ahead, the marks coming from
//     the scene's pool; magazines are topped up outside the timed part before they run dry.
void BM_CharacterRifles100(benchmark::State& state) {
    auto content = Content();
    if (!content) {
        state.SkipWithError("content did not load");
        return;
    }
    engine::ContextOptions options;
    options.seed = 13;
    options.content = content;
    engine::Context ctx(Registry(), options);
    engine::ContextScope scope(ctx);
    if (!ctx.LoadSceneNow("BenchRange")) {
        state.SkipWithError("range scene did not load");
        return;
    }
    std::vector<game::CharacterControl*> shooters;
    for (int i = 0; i < 10; ++i)
        for (int k = 0; k < 10; ++k) {
            engine::GameObject* o = ctx.Instantiate(
                "PlayerPrefab/Player0", engine::Vector3(-45.0f + 10.0f * i, 0.5f, -45.0f + 3.0f * k),
                engine::Quaternion::identity());
            if (o) shooters.push_back(o->GetComponent<game::CharacterControl>());
        }
    ctx.StepFrames(10);
    for (game::CharacterControl* c : shooters) {
        if (!c->FillWeaponSlot(0, "Rifle")) {
            state.SkipWithError("the character template has no Rifle");
            return;
        }
        c->StartRoutine(c->SwapRifle(0), "SwapRifle");
    }
    ctx.StepFrames(20);
    ctx.GetSystem<engine::InputSystem>().Script().Press("Fire");
    auto topUp = [&] {
        for (game::CharacterControl* c : shooters) c->SetSlotAmmo(0, 30, 90);
    };
    topUp();
    int frames = 0;
    long shots = 0;
    for (auto _ : state) {
        ctx.StepFrame();
        if (++frames % 60 == 0) {
            state.PauseTiming();
            for (game::CharacterControl* c : shooters) shots += 30 - c->currentWeapon.magazine;
            topUp();
            state.ResumeTiming();
        }
    }
    state.counters["characters"] = static_cast<double>(shooters.size());
    state.counters["shotsPerSecond"] = frames >= 60 ? shots / (frames / 60 * 2.0) : 0;
}
BENCHMARK(BM_CharacterRifles100)->Unit(benchmark::kMicrosecond);

}  // namespace
