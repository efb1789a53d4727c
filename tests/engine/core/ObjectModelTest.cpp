// The object model's semantics that game code relies on: callback order, Start before the
// first Update, deferred destroy, delayed calls, routines, messages and per-context state.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/runtime/Context.h"
#include "engine/core/runtime/Event.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// Records every callback it receives into a log shared by the test.
struct Journal {
    // Lives in a context slot, so each context has its own journal, and clearing it between steps
    // limits a check to the frames that follow.
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
};

class Recorder : public Component {
  public:
    // A label in scene or template data is set before Awake, hence "a.Awake" in the tests. After a
    // plain AddComponent the label is assigned too late for that, so Awake and OnEnable log under
    // "r".
    std::string label = "r";
    int counter = 0;
    Journal& J() { return Context::Current().Slot<Journal>(); }
    void Awake() override { J().Add(label + ".Awake"); }
    void OnEnable() override { J().Add(label + ".OnEnable"); }
    void Start() override { J().Add(label + ".Start"); }
    void Update() override { J().Add(label + ".Update"); }
    void LateUpdate() override { J().Add(label + ".LateUpdate"); }
    void OnDisable() override { J().Add(label + ".OnDisable"); }
    void OnDestroy() override { J().Add(label + ".OnDestroy"); }
    void OnSceneLoaded(const Scene& s) override { J().Add(label + ".OnSceneLoaded " + s.name); }
    void Tick() { J().Add(label + ".Tick@" + std::to_string(Time::frameCount())); }
    void Count() { ++counter; }
    void TakeInt(int v) { J().Add(label + ".TakeInt " + std::to_string(v)); }
    void TakeFloat(float v) { J().Add(label + ".TakeFloat " + std::to_string(static_cast<int>(v * 10))); }

    // The two waits differ in kind: the first counts scaled seconds, the second a single frame, so
    // step2 logs a frame number one higher than step1.
    Routine Steps() {
        J().Add(label + ".step0");
        co_await Wait::Seconds(1.0f);
        J().Add(label + ".step1@" + std::to_string(Time::frameCount()));
        co_await Wait::NextFrame();
        J().Add(label + ".step2@" + std::to_string(Time::frameCount()));
    }
};

// Invoke, SendMessage and StartRoutine find methods by these strings, so a renamed string breaks
// the tests that pass it. "Take" leads to TakeInt, which is why messages say one name and the
// journal shows the other.
void RegisterRecorder(TypeRegistry& reg) {
    reg.Component<Recorder>("Recorder").Field("label", &Recorder::label);
    reg.Method<&Recorder::Tick>("Tick");
    reg.Method<&Recorder::Count>("Count");
    reg.Method<&Recorder::TakeInt>("Take");
    reg.Method<&Recorder::Steps>("Steps");
}

// Matches the fragment anywhere in a line and keeps the order, so "a." selects by label and
// "Start" by callback.
std::vector<std::string> Only(const std::vector<std::string>& lines, const std::string& fragment) {
    std::vector<std::string> out;
    for (auto& l : lines)
        if (l.find(fragment) != std::string::npos) out.push_back(l);
    return out;
}

struct ObjectModel : ::testing::Test {
    testsupport::TestWorld world{RegisterRecorder};
    Context* ctx = nullptr;
    // Googletest builds a new fixture for each test, so every test starts with a fresh context, an
    // empty journal and its own frame count.
    void SetUp() override { ctx = &world.AddContext(); }
    Journal& J() { return ctx->Slot<Journal>(); }
};

}  // namespace

TEST_F(ObjectModel, SceneLoadCreatesInDataOrderThenStartsBeforeFirstUpdate) {
    world.Content().AddScene("A", nlohmann::json::parse(R"({"objects": [
        {"name": "first", "components": [{"type": "Recorder", "label": "a"}],
         "children": [{"name": "child", "components": [{"type": "Recorder", "label": "c"}]}]},
        {"name": "second", "components": [{"type": "Recorder", "label": "b"}]}]})"));
    ASSERT_TRUE(ctx->LoadScene("A"));
    ctx->StepFrame();  // the load takes effect at the end of this frame
    // Objects are built depth first, a with its child c before b, and each gets Awake and OnEnable
    // back to back. OnSceneLoaded waits until the whole tree exists, and no Start appears in the
    // loading frame.
    EXPECT_EQ(J().lines, (std::vector<std::string>{"a.Awake", "a.OnEnable", "c.Awake", "c.OnEnable",
                                                   "b.Awake", "b.OnEnable", "a.OnSceneLoaded A",
                                                   "c.OnSceneLoaded A", "b.OnSceneLoaded A"}));
    J().lines.clear();
    ctx->StepFrame();
    EXPECT_EQ(Only(J().lines, "a."), (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
    EXPECT_EQ(ctx->ActiveScene().name, "A");
}

TEST_F(ObjectModel, InstantiateRunsAwakeAndEnableInsideTheCallAndStartNextFrame) {
    world.Content().AddTemplate(
        "Props/Box",
        nlohmann::json::parse(R"({"object": {"components": [{"type": "Recorder", "label": "box"}]}})"));
    GameObject* copy = ctx->Instantiate("Props/Box", Vector3{1, 2, 3});
    ASSERT_NE(copy, nullptr);
    // The template data holds no name, so the expected one is the last part of its path.
    EXPECT_EQ(copy->name(), "Box");  // keeps the template's name exactly
    EXPECT_EQ(copy->transform().position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(J().lines, (std::vector<std::string>{"box.Awake", "box.OnEnable"}));
    ctx->StepFrame();
    EXPECT_EQ(Only(J().lines, "Start").size(), 1u);
    EXPECT_EQ(ctx->Instantiate("Props/Missing"), nullptr);
}

TEST_F(ObjectModel, ObjectCreatedDuringUpdateGetsNoLateUpdateBeforeItsStart) {
    struct Spawner : Component {
        void Update() override {
            // The first StepFrame is frame 1, so exactly one object is made, in the middle of that
            // frame's updates.
            if (Time::frameCount() == 1)
                GetContext().CreateGameObject("late").AddComponent<Recorder>().label = "late";
        }
    };
    ctx->CreateGameObject("s").AddComponent<Spawner>();
    ctx->StepFrame();
    EXPECT_TRUE(Only(J().lines, "late.").empty());  // no frame callback before its Start
    ctx->StepFrame();
    EXPECT_EQ(Only(J().lines, "late."),
              (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(ObjectModel, DestroyTakesEffectAtEndOfFrameAndRefsReadNull) {
    GameObject& go = ctx->CreateGameObject("doomed");
    auto& rec = go.AddComponent<Recorder>();
    Ref<GameObject> ref(go);
    Ref<Recorder> recRef(rec);
    struct Killer : Component {
        Ref<GameObject> target;
        bool sawAlive = false;
        void Update() override {
            // The killer outlives its target, so a later update would find the reference empty;
            // dereferencing it is only valid after this check.
            if (!target) return;
            GetContext().Destroy(*target);
            GetContext().Destroy(*target);  // twice is harmless
            sawAlive = target && target->name() == "doomed";
        }
    };
    auto& killer = ctx->CreateGameObject("k").AddComponent<Killer>();
    killer.target = ref;
    ctx->StepFrame();
    EXPECT_TRUE(killer.sawAlive);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(recRef);
    // Two Destroy calls were made in the same update, yet the object gets a single OnDestroy.
    EXPECT_EQ(Only(J().lines, "OnDestroy").size(), 1u);
    EXPECT_EQ(ctx->Find("doomed"), nullptr);
}

TEST_F(ObjectModel, TimedDestroyWaitsScaledSeconds) {
    GameObject& go = ctx->CreateGameObject("timed");
    Ref<GameObject> ref(go);
    ctx->Destroy(go, 1.0f);
    // A frame lasts 1/30 s, so 29 frames make about 0.97 s and two more about 1.03 s. This
    // brackets the one-second mark without fixing the exact frame.
    ctx->StepFrames(29);
    EXPECT_TRUE(ref);
    ctx->StepFrames(2);
    EXPECT_FALSE(ref);
}

TEST_F(ObjectModel, DelayedCallsRunIndependentlyAndSurviveDeactivation) {
    GameObject& go = ctx->CreateGameObject("inv");
    auto& rec = go.AddComponent<Recorder>();
    rec.label = "i";
    rec.Invoke("Tick", 0.5f);
    // A second call to the same method does not replace the first. At 30 frames a second they fall
    // due on frames 15 and 30, although the object is switched off before either runs.
    rec.Invoke("Tick", 1.0f);
    go.SetActive(false);
    ctx->StepFrames(31);
    EXPECT_EQ(Only(J().lines, "Tick"), (std::vector<std::string>{"i.Tick@15", "i.Tick@30"}));

    rec.InvokeRepeating("Count", 0.0f, 0.1f);
    ctx->StepFrames(30);
    // One second at a 0.1 s interval with no initial delay gives ten or eleven calls depending on
    // rounding, so only the lower bound is checked. The object is still inactive here.
    EXPECT_GE(rec.counter, 10);
    rec.CancelInvoke("Count");
    int before = rec.counter;
    ctx->StepFrames(10);
    EXPECT_EQ(rec.counter, before);
}

TEST_F(ObjectModel, DelayedCallsFreezeWithTimeScaleZero) {
    auto& rec = ctx->CreateGameObject("inv").AddComponent<Recorder>();
    rec.Invoke("Count", 0.2f);
    {
        // Time works on the current context, and outside StepFrame the test has to make one
        // current itself.
        ContextScope s(*ctx);
        Time::SetTimeScale(0);
    }
    ctx->StepFrames(30);
    EXPECT_EQ(rec.counter, 0);
    {
        ContextScope s(*ctx);
        Time::SetTimeScale(1);
    }
    // The 0.2 s delay is six frames; the seventh leaves room for rounding. The thirty frozen
    // frames before it must not have counted towards the delay.
    ctx->StepFrames(7);
    EXPECT_EQ(rec.counter, 1);
}

TEST_F(ObjectModel, RoutineRunsToFirstWaitSynchronouslyThenWaitsScaledTime) {
    auto& rec = ctx->CreateGameObject("ro").AddComponent<Recorder>();
    rec.label = "ro";
    ctx->StepFrame();  // frame 1
    J().lines.clear();
    rec.StartRoutine("Steps");
    EXPECT_EQ(J().lines, (std::vector<std::string>{"ro.step0"}));
    // One frame has already run, so 31 more end on frame 32, just far enough for step2 to be
    // logged.
    ctx->StepFrames(31);
    // Started at t = 1/30; one second later is frame 31.
    EXPECT_EQ(Only(J().lines, "step"), (std::vector<std::string>{"ro.step0", "ro.step1@31", "ro.step2@32"}));
}

TEST_F(ObjectModel, RoutineStopsWhenItsObjectIsDeactivated) {
    GameObject& go = ctx->CreateGameObject("ro");
    auto& rec = go.AddComponent<Recorder>();
    RoutineHandle h = rec.StartRoutine("Steps");
    EXPECT_TRUE(h.Running());
    go.SetActive(false);
    EXPECT_FALSE(h.Running());
    // Switching the object back on must not revive the routine: 40 frames are well past its
    // one-second wait, and step1 still never appears.
    go.SetActive(true);
    ctx->StepFrames(40);
    EXPECT_TRUE(Only(J().lines, "step1").empty());
}

TEST_F(ObjectModel, ThirtyFramesOfOneThirtiethReachOneSecond) {
    struct Timer : Component {
        float t = 0;
        // The sum is compared without tolerance. If the frame time were rounded too low, thirty
        // additions could end just under 1 and a one-second timer in game code would fire a frame
        // late.
        void Update() override { t += Time::deltaTime(); }
    };
    auto& timer = ctx->CreateGameObject("t").AddComponent<Timer>();
    ctx->StepFrames(29);
    EXPECT_LT(timer.t, 1.0f);
    ctx->StepFrame();  // the thirtieth update
    EXPECT_GE(timer.t, 1.0f);
}

TEST_F(ObjectModel, EngineMessagesReachEveryComponentAndConvertNumbers) {
    GameObject& go = ctx->CreateGameObject("m");
    go.AddComponent<Recorder>().label = "m1";
    auto& second = go.AddComponent<Recorder>();
    second.label = "m2";
    second.SetEnabled(false);  // disabled components still receive messages
    // The registered method takes an int, so the float 2.0 has to be converted on the way and is
    // logged as 2.
    go.SendMessage("Take", Value(2.0f));
    go.SendMessage("NoSuchMethod");  // no receiver required
    EXPECT_EQ(Only(J().lines, "TakeInt"), (std::vector<std::string>{"m1.TakeInt 2", "m2.TakeInt 2"}));
    go.SetActive(false);
    go.SendMessage("Take", Value(3));
    // The count stays at two because an inactive object receives no messages, unlike a disabled
    // component on an active one.
    EXPECT_EQ(Only(J().lines, "TakeInt").size(), 2u);
}

TEST_F(ObjectModel, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
    world.Content().AddScene("Wait", nlohmann::json::parse(R"({"objects": []})"));
    world.Content().AddScene(
        "Main",
        nlohmann::json::parse(
            R"({"objects": [{"name": "m", "components": [{"type": "Recorder", "label": "main"}]}]})"));
    ctx->LoadSceneNow("Wait");
    auto op = ctx->LoadSceneAsync("Main");
    ASSERT_TRUE(op);
    // Has to be cleared before the first step, or the load could activate the scene during the ten
    // frames below.
    op->allowSceneActivation = false;
    ctx->StepFrames(10);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(ctx->ActiveScene().name, "Wait");
    op->allowSceneActivation = true;
    EXPECT_EQ(ctx->ActiveScene().name, "Wait");  // not inside the call
    ctx->StepFrame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(ctx->ActiveScene().name, "Main");
    EXPECT_NE(ctx->Find("m"), nullptr);
}

TEST_F(ObjectModel, KeptObjectsSurviveLoadsAndOthersAreDestroyed) {
    world.Content().AddScene("S1", nlohmann::json::parse(R"({"objects": [{"name": "a"}]})"));
    world.Content().AddScene("S2", nlohmann::json::parse(R"({"objects": [{"name": "b"}]})"));
    ctx->LoadSceneNow("S1");
    GameObject& keeper = ctx->CreateGameObject("keeper");
    ctx->DontDestroyOnLoad(keeper);
    ctx->LoadScene("S2");
    ctx->StepFrame();
    EXPECT_EQ(ctx->Find("a"), nullptr);
    EXPECT_NE(ctx->Find("b"), nullptr);
    EXPECT_NE(ctx->Find("keeper"), nullptr);
    // Scenes are numbered from zero in the order they were added, so S2 has index 1.
    EXPECT_EQ(ctx->ActiveScene().buildIndex, 1);
}

TEST_F(ObjectModel, TwoContextsDoNotShareSingletons) {
    Context& other = world.AddContext(2);
    {
        ContextScope s(*ctx);
        // The slot is looked up through the current context, so this write lands in the first
        // context and the read under the other scope finds its own empty slot.
        InstanceSlot<Recorder>() = Ref<Recorder>(&ctx->CreateGameObject("one").AddComponent<Recorder>());
    }
    ContextScope s(other);
    EXPECT_FALSE(InstanceSlot<Recorder>());
}

TEST_F(ObjectModel, EventSubscriptionsEndWithTheSubscriberAndRaiseIsSafeWhenEmpty) {
    Event<int> event;
    event.Raise(1);  // no subscribers: nothing happens
    GameObject& go = ctx->CreateGameObject("sub");
    auto& rec = go.AddComponent<Recorder>();
    int got = 0;
    event.Subscribe(rec, [&](int v) {
        got += v;
        event.Subscribe(rec, [&](int) { got += 100; });  // applies from the next raise
    });
    event.Raise(2);
    EXPECT_EQ(got, 2);
    ctx->Destroy(go);
    ctx->StepFrame();
    // Both the first handler and the one added during the raise belong to the destroyed component.
    // Had they survived, got would now be 2 + 5 + 100 = 107.
    event.Raise(5);
    EXPECT_EQ(got, 2);
    EXPECT_EQ(event.SubscriberCount(), 0u);
}

TEST(RandomGenerator, WholeNumberRangesIncludeBothEnds) {
    RandomGenerator rng(7);
    bool sawLo = false, sawHi = false;
    // With 20 possible values, 2000 draws hit each about 100 times on average, and the fixed seed
    // makes the outcome repeatable.
    for (int i = 0; i < 2000; ++i) {
        int v = rng.RangeInt(20, 39);
        ASSERT_GE(v, 20);
        ASSERT_LE(v, 39);
        sawLo |= v == 20;
        sawHi |= v == 39;
    }
    EXPECT_TRUE(sawLo && sawHi);
    RandomGenerator a(42), b(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.NextU64(), b.NextU64());
}

TEST_F(ObjectModel, DestroyingManyObjectsInOneFrameKeepsSurvivorsInOrderAndStopsTheirRoutines) {
    std::vector<Ref<GameObject>> objects;
    std::vector<RoutineHandle> routines;
    for (int i = 0; i < 200; ++i) {
        GameObject& go = ctx->CreateGameObject("o" + std::to_string(i));
        auto& rec = go.AddComponent<Recorder>();
        rec.label = "o" + std::to_string(i);
        routines.push_back(rec.StartRoutine("Steps"));
        // Five seconds are 150 frames and the test runs three, so this call never comes due; it
        // only leaves a pending entry for every object, including those about to be destroyed.
        rec.Invoke("Count", 5.0f);
        objects.emplace_back(go);
    }
    ctx->StepFrame();
    // Keeps every third object: 67 survive (0, 3, up to 198) and 133 go, scattered through the
    // list so that removal has to close many gaps.
    for (int i = 0; i < 200; ++i)
        if (i % 3 != 0) ctx->Destroy(*objects[static_cast<size_t>(i)]);
    ctx->StepFrame();
    // The frame just run still updated the doomed objects, since destroying takes effect at its
    // end; clearing leaves only the survivors' next updates.
    J().lines.clear();
    ctx->StepFrame();
    std::vector<std::string> expected;
    for (int i = 0; i < 200; i += 3) expected.push_back("o" + std::to_string(i) + ".Update");
    EXPECT_EQ(Only(J().lines, ".Update"), expected);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(static_cast<bool>(objects[static_cast<size_t>(i)]), i % 3 == 0) << i;
        // Survivors' routines are still inside their one-second wait after three frames, so
        // Running() tells them apart from those stopped with their owner.
        EXPECT_EQ(routines[static_cast<size_t>(i)].Running(), i % 3 == 0) << i;
    }
}

TEST_F(ObjectModel, AChildMovedOutOfADestroyedParentGoesWithIt) {
    GameObject& parent = ctx->CreateGameObject("parent");
    GameObject& child = ctx->CreateGameObject("child", &parent.transform());
    Ref<GameObject> childRef(child);
    ctx->Destroy(parent);
    // The child is already doomed when its parent is destroyed, so leaving the parent before the
    // end of the frame does not save it.
    child.transform().SetParent(nullptr);
    ctx->StepFrame();
    EXPECT_FALSE(childRef);
}

TEST(RandomGenerator, ChoiceOfAnEmptyListIsNull) {
    RandomGenerator rng(3);
    std::vector<int> none;
    // Choice returns a pointer, and null is its answer for an empty list, so callers have to check
    // before dereferencing.
    EXPECT_EQ(rng.Choice(none), nullptr);
    std::vector<int> one{7};
    ASSERT_NE(rng.Choice(one), nullptr);
    EXPECT_EQ(*rng.Choice(one), 7);
}

TEST_F(ObjectModel, WhatOnDestroyCreatesDuringASceneTeardownDoesNotSurviveIntoTheNewScene) {
    struct Spawner : Component {
        void OnDestroy() override {
            GameObject& left = GetContext().CreateGameObject("leftover");
            left.AddComponent<Recorder>().label = "leftover";
            // Adding to the dying object itself never wakes the new component.
            gameObject().AddComponent<Recorder>().label = "late";
        }
    };
    world.Content().AddScene("Old", nlohmann::json::parse(R"({"objects": [{"name": "spawner"}]})"));
    world.Content().AddScene("New", nlohmann::json::parse(R"({"objects": [{"name": "fresh"}]})"));
    ctx->LoadSceneNow("Old");
    // Spawner is not registered by name, so scene data cannot create it; it is attached in code
    // once the old scene is up.
    ctx->Find("spawner")->AddComponent<Spawner>();
    ctx->LoadScene("New");
    ctx->StepFrame();
    EXPECT_EQ(ctx->Find("leftover"), nullptr);
    EXPECT_NE(ctx->Find("fresh"), nullptr);
    EXPECT_TRUE(Only(J().lines, "late.").empty());
}

TEST_F(ObjectModel, ActiveInHierarchyFollowsOwnFlagsAndParentsAsTheyChange) {
    GameObject& a = ctx->CreateGameObject("a");
    GameObject& b = ctx->CreateGameObject("b", &a.transform());
    GameObject& c = ctx->CreateGameObject("c", &b.transform());
    GameObject& other = ctx->CreateGameObject("other");
    struct Step {
        std::function<void()> change;
        bool a, b, c;
    };
    // The rows build on each other, so their order matters. Row 0 turns a off, which hides b and c
    // although their own flags are on; row 1 moves c under the active "other", and c alone comes
    // back. In the last row the chain is a, other, b, c with every flag on.
    const Step steps[] = {
        {[&] { a.SetActive(false); }, false, false, false},
        {[&] { c.transform().SetParent(&other.transform()); }, false, false, true},
        {[&] { c.transform().SetParent(&b.transform()); }, false, false, false},
        {[&] { b.SetActive(false); }, false, false, false},
        {[&] { a.SetActive(true); }, true, false, false},
        {[&] { b.transform().SetParent(nullptr); }, true, false, false},
        {[&] { b.SetActive(true); }, true, true, true},
        {[&] { other.SetActive(false), b.transform().SetParent(&other.transform()); }, true, false, false},
        {[&] { other.transform().SetParent(&a.transform()), other.SetActive(true); }, true, true, true},
    };
    int i = 0;
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(a.activeInHierarchy(), step.a) << "step " << i;
        EXPECT_EQ(b.activeInHierarchy(), step.b) << "step " << i;
        EXPECT_EQ(c.activeInHierarchy(), step.c) << "step " << i;
        ++i;
    }
}

TEST_F(ObjectModel, FrameCallbacksDeclaredInABaseClassStillRun) {
    struct Ticking : Component {
        int updates = 0, lates = 0, fixeds = 0;
        void FixedUpdate() override { ++fixeds; }
        void Update() override { ++updates; }
        void LateUpdate() override { ++lates; }
    };
    // Overrides nothing itself, so the engine has to notice callbacks inherited from the base
    // class and not only those declared in the component's own type.
    struct Derived : Ticking {};
    auto& d = ctx->CreateGameObject("d").AddComponent<Derived>();
    ctx->StepFrames(3);
    EXPECT_EQ(d.updates, 3);
    EXPECT_EQ(d.lates, 3);
    // Fixed updates need not match frames one to one, so the test only asks that some have run.
    EXPECT_GT(d.fixeds, 0);
}
