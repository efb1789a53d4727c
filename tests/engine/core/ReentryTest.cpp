// Game code that changes the world from inside the engine's own callbacks: activation flips
// inside OnEnable/OnDisable, events changed while they are raised, scene loads asked for
// while a scene is being built, routine frames outliving their owners, and odd schedules.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime/Context.h"
#include "engine/core/runtime/Event.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// A component whose callbacks run whatever the test hands it, and which remembers the last
// enable-state callback it received.
class Hooked : public Component {
  public:
    std::string label = "h";
    std::function<void(Hooked&)> onAwake, onEnable, onDisable, onDestroy;
    std::string last;  // "enable" or "disable"
    int ticks = 0;
    void Awake() override {
        if (onAwake) onAwake(*this);
        Context::Current().Slot<std::vector<std::string>>().push_back(label + ".Awake");
    }
    void OnEnable() override {
        last = "enable";
        if (onEnable) onEnable(*this);
    }
    void OnDisable() override {
        last = "disable";
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override {
        if (onDestroy) onDestroy(*this);
    }
    void Tick() { ++ticks; }
};

// Schedules itself again, with no delay, every time it runs.
class ReArms : public Component {
  public:
    int runs = 0;
    void Again() {
        ++runs;
        Invoke("Again", 0.0f);
    }
};

// Asks for an immediate scene load from its Awake.
class LoadsOnAwake : public Component {
  public:
    std::string scene;
    void Awake() override { Context::Current().LoadSceneNow(scene); }
};

void RegisterHooked(TypeRegistry& reg) {
    reg.Component<Hooked>("Hooked").Field("label", &Hooked::label);
    reg.Component<LoadsOnAwake>("LoadsOnAwake").Field("scene", &LoadsOnAwake::scene);
    reg.Method<&Hooked::Tick>("Tick");
    reg.Method<&ReArms::Again>("Again");
}

struct Reentry : ::testing::Test {
    testsupport::TestWorld world{RegisterHooked};
    Context* ctx = nullptr;
    void SetUp() override {
        ctx = &world.AddContext();
        ctx->Log().SetCapture(true);
    }
};

}  // namespace

// Whatever a callback does to the object's active flag, every component ends in the state the
// object is in: enabled components of an active object have had OnEnable last, and no
// component of an inactive one keeps an OnEnable without its OnDisable.
TEST_F(Reentry, ActivationFlippedInsideEnableCallbacksLeavesConsistentState) {
    struct Case {
        const char* name;
        bool flipInDisable;  // else: flip inside OnEnable
        bool expectActive;
    };
    const Case cases[] = {
        {"re-activated inside OnDisable", true, true},
        {"deactivated inside OnEnable", false, false},
    };
    for (const Case& tc : cases) {
        GameObject& go = ctx->CreateGameObject(tc.name);
        GameObject& child = ctx->CreateGameObject("child", &go.transform());
        if (!tc.flipInDisable) go.SetActive(false);
        auto& first = go.AddComponent<Hooked>();
        auto& second = go.AddComponent<Hooked>();
        auto& inChild = child.AddComponent<Hooked>();
        bool flipped = false;
        if (tc.flipInDisable) {
            first.onDisable = [&](Hooked& h) {
                if (!flipped) flipped = true, h.gameObject().SetActive(true);
            };
            go.SetActive(false);
        } else {
            first.onEnable = [&](Hooked& h) {
                if (!flipped) flipped = true, h.gameObject().SetActive(false);
            };
            go.SetActive(true);
        }
        ASSERT_TRUE(flipped) << tc.name;
        EXPECT_EQ(go.activeInHierarchy(), tc.expectActive) << tc.name;
        for (Hooked* h : {&first, &second, &inChild}) {
            if (tc.expectActive)
                EXPECT_EQ(h->last, "enable") << tc.name;
            else
                EXPECT_NE(h->last, "enable") << tc.name;
        }
        ctx->Destroy(go);
        ctx->StepFrame();
    }
}

TEST_F(Reentry, AwakeRunsOnlyOnActiveObjects) {
    // The first component deactivates its object from OnEnable; the second, never awoken yet,
    // waits for the next activation.
    GameObject& go = ctx->CreateGameObject("late awake");
    go.SetActive(false);
    auto& first = go.AddComponent<Hooked>();
    first.label = "first";
    auto& second = go.AddComponent<Hooked>();
    second.label = "second";
    first.onEnable = [](Hooked& h) { h.gameObject().SetActive(false); };
    go.SetActive(true);
    auto& awakes = ctx->Slot<std::vector<std::string>>();
    EXPECT_EQ(awakes, (std::vector<std::string>{"first.Awake"}));
    first.onEnable = nullptr;
    go.SetActive(true);
    EXPECT_EQ(awakes, (std::vector<std::string>{"first.Awake", "second.Awake"}));
}

TEST_F(Reentry, EventChangesDuringARaiseApplyAfterIt) {
    struct Case {
        const char* name;
        std::function<void(Event<>&, int tokenOfB, Component& b)> change;
    };
    const Case cases[] = {
        {"unsubscribe a later subscriber", [](Event<>& e, int tokenB, Component&) { e.Unsubscribe(tokenB); }},
        {"unsubscribe all of a later subscriber", [](Event<>& e, int, Component& b) { e.UnsubscribeAll(b); }},
        {"clear", [](Event<>& e, int, Component&) { e.Clear(); }},
    };
    for (const Case& tc : cases) {
        Event<> event;
        auto& a = ctx->CreateGameObject("a").AddComponent<Hooked>();
        auto& b = ctx->CreateGameObject("b").AddComponent<Hooked>();
        int aCalls = 0, bCalls = 0, tokenB = 0;
        bool changed = false;
        event.Subscribe(a, [&] {
            ++aCalls;
            if (!changed) changed = true, tc.change(event, tokenB, b);
        });
        tokenB = event.Subscribe(b, [&] { ++bCalls; });
        event.Raise();
        EXPECT_EQ(bCalls, 1) << tc.name << ": the raise in progress still reaches b";
        event.Raise();
        EXPECT_EQ(bCalls, 1) << tc.name << ": the change holds from the next raise";
        EXPECT_EQ(event.SubscriberCount(), tc.name == std::string("clear") ? 0u : 1u) << tc.name;
    }
}

TEST_F(Reentry, NestedRaiseAfterAnUnsubscribeSkipsTheRemovedSubscriber) {
    Event<int> event;
    auto& a = ctx->CreateGameObject("a").AddComponent<Hooked>();
    auto& b = ctx->CreateGameObject("b").AddComponent<Hooked>();
    std::vector<std::string> calls;
    int tokenB = 0;
    event.Subscribe(a, [&](int depth) {
        calls.push_back("a" + std::to_string(depth));
        if (depth == 0) {
            event.Unsubscribe(tokenB);
            event.Raise(1);  // starts after the change: b is gone for it
        }
    });
    tokenB = event.Subscribe(b, [&](int depth) { calls.push_back("b" + std::to_string(depth)); });
    event.Raise(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1", "b0"}));
}

// An immediate load asked for from Awake while objects are being built (a scene load or a
// template copy) must not tear the half-built tree down under the builder: it waits for the
// frame's scene-load step, like a load asked for during the frame.
TEST_F(Reentry, ImmediateSceneLoadFromAwakeDuringABuildWaitsForTheSceneLoadStep) {
    world.Content().AddTemplate(
        "Props/Loader",
        nlohmann::json::parse(
            R"({"object": {"name": "Loader", "components": [{"type": "LoadsOnAwake", "scene": "B"}],
            "children": [{"name": "Kid", "components": [{"type": "Hooked"}]}]}})"));
    world.Content().AddScene("Plain", nlohmann::json::parse(R"({"objects": [{"name": "plain"}]})"));
    world.Content().AddScene("A", nlohmann::json::parse(R"({"objects": [
        {"name": "loader", "components": [{"type": "LoadsOnAwake", "scene": "B"}]},
        {"name": "other", "children": [{"name": "Kid", "components": [{"type": "Hooked"}]}]}]})"));
    world.Content().AddScene("B", nlohmann::json::parse(R"({"objects": [{"name": "b"}]})"));
    struct Case {
        const char* name;
        bool byScene;  // else by a template copy in a running scene
    };
    for (const Case tc : {Case{"scene build", true}, Case{"template copy", false}}) {
        ctx->LoadSceneNow("Plain");
        if (tc.byScene) {
            ctx->LoadScene("A");
            ctx->StepFrame();  // A builds; its loader asks for B at once
            EXPECT_EQ(ctx->ActiveScene().name, "A") << tc.name;
        } else {
            ContextScope s(*ctx);
            EXPECT_NE(ctx->Instantiate("Props/Loader"), nullptr) << tc.name;
            EXPECT_EQ(ctx->ActiveScene().name, "Plain") << tc.name;
        }
        GameObject* kid = ctx->Find("Kid");
        ASSERT_NE(kid, nullptr) << tc.name;
        EXPECT_EQ(kid->GetComponent<Hooked>()->last, "enable") << tc.name;
        ctx->StepFrame();
        EXPECT_EQ(ctx->ActiveScene().name, "B") << tc.name;
        EXPECT_EQ(ctx->Find("Kid"), nullptr) << tc.name;
        EXPECT_NE(ctx->Find("b"), nullptr) << tc.name;
    }
}

TEST_F(Reentry, RoutineFramesAreFreedWithTheirOwnerAndWithTheirContext) {
    // A local of the routine frame counts its own destruction: it tells whether the frame
    // was freed.
    struct Sentinel {
        std::shared_ptr<int> freed;
        ~Sentinel() { ++*freed; }
    };
    auto WaitForever = [](std::shared_ptr<int> freed) -> Routine {
        Sentinel s{std::move(freed)};
        for (;;) co_await Wait::NextFrame();
    };
    auto freed = std::make_shared<int>(0);
    // Destroyed owner: the frame goes at the next routine step.
    GameObject& go = ctx->CreateGameObject("ro");
    go.AddComponent<Hooked>().StartRoutine(WaitForever(freed));
    ctx->Destroy(go);
    ctx->StepFrames(2);
    EXPECT_EQ(*freed, 1);

    // A context that dies with routines still waiting frees their frames too.
    {
        TypeRegistry reg;
        RegisterHooked(reg);
        auto content = std::make_shared<ContentLibrary>();
        auto other = std::make_unique<Context>(reg, ContextOptions{.content = content});
        {
            ContextScope s(*other);
            auto& h = other->CreateGameObject("ro").AddComponent<Hooked>();
            h.StartRoutine(WaitForever(freed));
            h.StartRoutine(WaitForever(freed));
        }
        other->StepFrame();
        other.reset();
    }
    EXPECT_EQ(*freed, 3);
}

TEST_F(Reentry, RepeatedCallWithAVanishingRateStillEndsTheFrame) {
    auto& h = ctx->CreateGameObject("rep").AddComponent<Hooked>();
    h.InvokeRepeating("Tick", 0.0f, 1e-30f);
    ctx->StepFrame();
    EXPECT_GT(h.ticks, 0);
    EXPECT_LT(h.ticks, 100000);
}

TEST_F(Reentry, ACallThatReArmsItselfWithNoDelayRunsOncePerFrame) {
    auto& r = ctx->CreateGameObject("again").AddComponent<ReArms>();
    r.Invoke("Again", 0.0f);
    for (int frame = 1; frame <= 3; ++frame) {
        ctx->StepFrame();
        EXPECT_EQ(r.runs, frame);
    }
    EXPECT_TRUE(r.IsInvoking("Again"));
    r.CancelInvoke("Again");
    ctx->StepFrame();
    EXPECT_EQ(r.runs, 3);
}

// Whatever a dying object's OnDisable or OnDestroy puts under it (a new child, a child of a
// child made on the way, an object moved there) goes with it, so nothing is left holding a
// freed parent.
TEST_F(Reentry, ObjectsPutUnderADyingObjectByItsCallbacksGoWithIt) {
    struct Case {
        const char* what;
        std::function<void(Hooked&, Ref<GameObject>&)> arm;
    };
    auto makeChild = [](Hooked& h, Ref<GameObject>& made) {
        made = Ref<GameObject>(Context::Current().CreateGameObject("made", &h.transform()));
    };
    world.Content().AddTemplate("Broken", nlohmann::json::parse(R"({"object": {"name": "B",
        "children": [{"name": "ok"}, {"name": "bad", "components": [{"type": "NoSuchType"}]}]}})"));
    const Case cases[] = {
        {"child made in OnDisable",
         [&](Hooked& h, Ref<GameObject>& made) {
             h.onDisable = [&, makeChild](Hooked& self) { makeChild(self, made); };
         }},
        {"child made in OnDestroy",
         [&](Hooked& h, Ref<GameObject>& made) {
             h.onDestroy = [&, makeChild](Hooked& self) { makeChild(self, made); };
         }},
        {"child made by a child made in OnDestroy",
         [&](Hooked& h, Ref<GameObject>& made) {
             h.onDestroy = [&](Hooked& self) {
                 GameObject& first = Context::Current().CreateGameObject("first", &self.transform());
                 first.AddComponent<Hooked>().onDestroy = [&, makeChild](Hooked& f) { makeChild(f, made); };
             };
         }},
        {"copy of a broken template made under it in OnDestroy (built, then taken apart)",
         [&](Hooked& h, Ref<GameObject>& made) {
             h.onDestroy = [&](Hooked& self) {
                 made = Ref<GameObject>(
                     Context::Current().Instantiate("Broken", std::nullopt, std::nullopt, &self.transform()));
             };
         }},
        {"object moved under it in OnDestroy",
         [&](Hooked& h, Ref<GameObject>& made) {
             made = Ref<GameObject>(Context::Current().CreateGameObject("bystander"));
             h.onDestroy = [&](Hooked& self) { made->transform().SetParent(&self.transform()); };
         }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        GameObject& top = ctx->CreateGameObject("top");
        GameObject& dying = ctx->CreateGameObject("dying", &top.transform());
        Ref<GameObject> made;
        tc.arm(dying.AddComponent<Hooked>(), made);
        ctx->Destroy(dying);
        ctx->StepFrame();
        EXPECT_FALSE(made) << tc.what;
        if (made) (void)made->transform().position();  // walks the parent chain
        EXPECT_EQ(top.transform().childCount(), 0) << tc.what;
        ctx->Destroy(top);
        ctx->StepFrame();
        EXPECT_EQ(ctx->ObjectCount(), 0u) << tc.what;
    }
}
