// One frame of a context built in code: N objects, each with a component whose Update does a
// little arithmetic on its transform, plus delayed calls (a repeating one on every tenth
// component) and routines (one on every fifth, waiting a frame or a short time in turn).
// Reported time: one StepFrame (1/30 s) of that context; "components" per frame as a rate.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/runtime/Routine.h"
#include "engine/core/runtime/Time.h"
#include "engine/core/scenes/Content.h"

namespace {

class Spinner : public engine::Component {
  public:
    float angle = 0;
    int ticks = 0;
    int steps = 0;
    void Update() override {
        angle += 90.0f * engine::Time::deltaTime();
        if (angle > 360.0f) angle -= 360.0f;
        transform().Translate(engine::Vector3(0.0f, 0.0f, 0.001f));
    }
    void Tick() { ++ticks; }
    engine::Routine Pulse() {
        for (;;) {
            co_await engine::Wait::NextFrame();
            ++steps;
            co_await engine::Wait::Seconds(0.1f);
            ++steps;
        }
    }
};

void RegisterBench(engine::TypeRegistry& reg) {
    reg.Component<Spinner>("Spinner").Field("angle", &Spinner::angle);
    reg.Method<&Spinner::Tick>("Tick");
}

void BM_EngineFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::TypeRegistry reg;
    RegisterBench(reg);
    engine::ContextOptions opts;
    opts.content = std::make_shared<engine::ContentLibrary>();
    engine::Context ctx(reg, opts);
    engine::ContextScope scope(ctx);
    for (int i = 0; i < count; ++i) {
        auto& spinner = ctx.CreateGameObject("spinner" + std::to_string(i)).AddComponent<Spinner>();
        if (i % 10 == 0) spinner.InvokeRepeating("Tick", 0.05f, 0.1f);
        if (i % 5 == 0) spinner.StartRoutine(spinner.Pulse());
    }
    ctx.StepFrame();  // Start runs here, outside the timing
    for (auto _ : state) ctx.StepFrame();
    state.counters["components"] = benchmark::Counter(
        static_cast<double>(count) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_EngineFrame)->Arg(1000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// One copy of a template of 20 objects (a root and 19 children) carrying 40 components with
// a few fields each, one of them a reference to another object of the copy; the copy is
// destroyed again outside the timing. Argument 1 adds an (empty) "overrides" list to the
// root, which the compiled form leaves to the loader's JSON walk: the cost without it.
class Part : public engine::Component {
  public:
    float mass = 1;
    int slot = 0;
    std::string label;
    engine::Vector3 offset;
    engine::Ref<engine::GameObject> link;
};

void BM_InstantiateTemplate(benchmark::State& state) {
    engine::TypeRegistry reg;
    RegisterBench(reg);
    reg.Component<Part>("Part")
        .Field("mass", &Part::mass)
        .Field("slot", &Part::slot)
        .Field("label", &Part::label)
        .Field("offset", &Part::offset)
        .Field("link", &Part::link);
    auto content = std::make_shared<engine::ContentLibrary>();
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < 19; ++i)
        children.push_back(
            {{"name", "Child" + std::to_string(i)},
             {"position", {i, 0, 1}},
             {"components",
              {{{"type", "Part"}, {"mass", 2.5}, {"slot", i}, {"label", "part"}, {"offset", {0, 1, 0}}},
               {{"type", "Spinner"}, {"angle", 45}}}}});
    children[0]["components"][0]["link"] = "Child1";
    nlohmann::json root = {
        {"name", "Rig"}, {"components", {{{"type", "Part"}}, {{"type", "Spinner"}}}}, {"children", children}};
    if (state.range(0) == 1) root["overrides"] = nlohmann::json::array();
    content->AddTemplate("Bench/Rig", {{"object", root}});
    engine::ContextOptions opts;
    opts.content = content;
    engine::Context ctx(reg, opts);
    engine::ContextScope scope(ctx);
    for (auto _ : state) {
        engine::GameObject* copy = ctx.Instantiate("Bench/Rig");
        state.PauseTiming();
        if (!copy) {
            state.SkipWithError("instantiate failed");
            break;
        }
        engine::Destroy(*copy);
        ctx.StepFrame();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_InstantiateTemplate)->ArgName("jsonWalk")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
