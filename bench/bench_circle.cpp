// One frame of the poison circle and its followers at match scale: 100 combatants (character
// bodies tagged "Player") walking in and out of a circle of 50 m radius that shrinks a little
// every frame, with the safe area, the minimap camera, the heading marker, the fog follower and
// the guide line all following one of them. Arg 0: tracing off; arg 1: a trace sink that
// discards its lines (what the circle's once-a-second sampling and the camera-target checks
// cost when traced). Reported time: one StepFrame (1/30 s).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/scenes/Content.h"
#include "engine/physics/CharacterController.h"
#include "game/GameTypes.h"
#include "game/character/camera/MapLine.h"
#include "game/character/camera/MiniMapCamera.h"
#include "game/character/camera/PlayerConvas.h"
#include "game/flow/circle/DuQuanTrigger.h"
#include "game/flow/circle/WuXiaoControl.h"

namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "DuQuan", "scale": [0.2, 0.2, 0.2],
   "components": [{"type": "CapsuleCollider", "isTrigger": true, "radius": 250, "height": 1000},
                  {"type": "DuQuanTrigger", "centerPoint": "DuQuan/Center", "edgePoint": "DuQuan/Edge"}],
   "children": [{"name": "Center"}, {"name": "Edge", "position": [250, 0, 0]}]},
  {"name": "SafeArea", "scale": [0.1, 0.1, 0.1],
   "components": [{"type": "SafeArea", "centerPoint": "SafeArea/Center", "edgePoint": "SafeArea/Edge"}],
   "children": [{"name": "Center"}, {"name": "Edge", "position": [250, 0, 0]}]},
  {"name": "MapCamera", "components": [{"type": "MiniMapCamera"}]},
  {"name": "PlayerConvas", "components": [{"type": "PlayerConvas"}]},
  {"name": "WuXiao", "components": [{"type": "WuXiaoControl"}]},
  {"name": "MapLine", "components": [{"type": "MeshRenderer", "materials": ["MapLine"]}, {"type": "MapLine"}]}
]})";

void BM_CircleFrame(benchmark::State& state) {
    const bool traced = state.range(0) != 0;
    engine::TypeRegistry reg;
    game::RegisterGameTypes(reg);
    auto content = std::make_shared<engine::ContentLibrary>();
    content->AddScene("CircleBench", nlohmann::json::parse(kScene), false);
    engine::ContextOptions opts;
    opts.content = content;
    engine::Context ctx(reg, opts);
    engine::ContextScope scope(ctx);
    if (traced) ctx.Trace().SetSink([](const std::string&) {});
    ctx.LoadSceneNow("CircleBench");
    std::vector<engine::Transform*> bodies;
    for (int i = 0; i < 100; ++i) {
        engine::GameObject& body = ctx.CreateGameObject("Player" + std::to_string(i));
        body.SetTag("Player");
        body.AddComponent<engine::CharacterController>();
        bodies.push_back(&body.transform());
    }
    engine::Transform* followed = bodies.front();
    game::MiniMapCamera::Instance()->SetTarget(followed);
    game::PlayerConvas::Instance()->SetTarget(followed);
    game::WuXiaoControl::Instance()->targetMove = followed;
    engine::Transform& circle = game::DuQuanTrigger::Instance()->transform();
    ctx.StepFrame();
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // Each body walks a circle of its own radius (20-80 m), crossing the edge now and then.
        for (size_t i = 0; i < bodies.size(); ++i) {
            float r = 20.0f + static_cast<float>(i % 61);
            float a = 0.01f * static_cast<float>(frame) + 0.0628f * static_cast<float>(i);
            bodies[i]->SetPosition({r * std::cos(a), 0.0f, r * std::sin(a)});
        }
        float s = 0.2f - 0.00001f * static_cast<float>(frame % 1000);
        circle.SetLocalScale({s, s, s});
        game::MapLine::Instance()->SetLine(followed->position(), {0, 0, 0}, 200, 1);
        ctx.StepFrame();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bodies.size()));
}
BENCHMARK(BM_CircleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
