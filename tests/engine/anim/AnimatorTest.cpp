// The animator stand-in: clip events (timing, loops, several per frame, across layers),
// trigger and bool transitions with exit times, blend trees, root motion and content errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Anim.h"
#include "engine/core/objects/MotionBody.h"
#include "engine/core/runtime/Context.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using nlohmann::json;

namespace {

// Receives animation events and records them with the animator's state time.
class EventSink : public Component {
  public:
    // The three lists grow together in Note, so the same index in each describes one call.
    std::vector<std::string> calls;
    std::vector<float> times;  // layer-0 normalised time when each call arrived
    std::vector<int> frames;
    // Needs an Animator on the same object. The time is read while the event is being delivered,
    // when the state has already moved past the event's own time; the timing test below relies on
    // that.
    void Note(const std::string& s) {
        calls.push_back(s);
        times.push_back(GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).normalizedTime);
        frames.push_back(Time::frameCount());
    }
    // The parameter type decides which field of the clip event arrives: Hit gets its "int" and Say
    // its "string". Step takes nothing, so an event's "float" is dropped.
    void Hit(int v) { Note("Hit " + std::to_string(v)); }
    void Say(std::string s) { Note("Say " + s); }
    void Step() { Note("Step"); }
    void A() { Note("A"); }
    void B() { Note("B"); }
    void C() { Note("C"); }
    void L() { Note("L"); }
};

// A body that records what root motion hands it.
class FakeBody : public Component, public MotionBody {
  public:
    std::vector<Vector3> moves;
    // Keeps the delta without applying it, so a test can tell motion given to the body from motion
    // written to the transform.
    void MoveBody(Vector3 delta) override { moves.push_back(delta); }
};

// The strings given to Method are the names that clips use in an event's "function" field. A new
// method on EventSink has to be added here before a clip can call it.
void Register(TypeRegistry& reg) {
    RegisterAnim(reg);
    reg.Component<EventSink>("EventSink");
    reg.Component<FakeBody>("FakeBody");
    reg.Method<&EventSink::Hit>("Hit");
    reg.Method<&EventSink::Say>("Say");
    reg.Method<&EventSink::Step>("Step");
    reg.Method<&EventSink::A>("A");
    reg.Method<&EventSink::B>("B");
    reg.Method<&EventSink::C>("C");
    reg.Method<&EventSink::L>("L");
}

class AnimatorTest : public ::testing::Test {
  protected:
    AnimatorTest() : world_(Register) {}

    // Adds the controller and creates an object with an event sink and an animator using it.
    Animator& Make(const json& controller, const std::string& name = "Test") {
        // The controller goes into the content under "animators/" before the first context is
        // created, while the animator refers to it by the bare name.
        world_.Content().AddData("animators/" + name, controller);
        // The context is made once and reused by later calls in the same test, so its frame count
        // and log carry on, and actors from earlier calls stay in it.
        if (world_.Content().Data("animators/" + name) && !ctx_) ctx_ = &world_.AddContext();
        GameObject& go = ctx_->CreateGameObject("actor");
        // Replaced on each call: sink_ follows the newest actor.
        sink_ = &go.AddComponent<EventSink>();
        auto& anim = go.AddComponent<Animator>();
        // No frame is stepped here, yet tests read parameters straight after Make, so the
        // controller has to be usable from this assignment on.
        anim.controller = name;
        return anim;
    }
    Context& Ctx() { return *ctx_; }

    testsupport::TestWorld world_;
    // Null until Make runs or a test sets it, as the template test does; Ctx() must not be used
    // before that.
    Context* ctx_ = nullptr;
    EventSink* sink_ = nullptr;
};

// Builds the smallest controller: one layer "Base" with one state "S" that plays the given clip,
// which needs a "name". Extra layers are appended, so Base stays layer 0. Clips that those layers
// use are not added here; the caller puts them in "clips".
json OneState(const json& clip, const json& extraLayers = json::array()) {
    json c = {
        {"clips", json::array({clip})},
        {"layers", json::array({{{"name", "Base"},
                                 {"states", json::array({{{"name", "S"}, {"clip", clip["name"]}}})}}})}};
    for (auto& l : extraLayers) c["layers"].push_back(l);
    return c;
}

TEST_F(AnimatorTest, ClipEventCallsItsMethodWhenItsTimeIsCrossed) {
    Animator& anim =
        Make(OneState({{"name", "Shoot"},
                       {"length", 1.0},
                       {"events", json::array({{{"time", 0.5}, {"function", "Hit"}, {"int", 7}},
                                               {{"time", 0.25}, {"function", "Say"}, {"string", "go"}},
                                               {{"time", 0.75}, {"function", "Step"}, {"float", 2.5}}})}}));
    // 45 frames are 1.5 s, which runs past the end of the 1 s clip and so crosses all three
    // events.
    Ctx().StepFrames(45);
    ASSERT_EQ(sink_->calls, (std::vector<std::string>{"Say go", "Hit 7", "Step"}));
    // Each arrived in the frame whose step crossed its time (1/30 s per frame, 1 s clip).
    const float at[] = {0.25f, 0.5f, 0.75f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_GT(sink_->times[i], at[i]) << sink_->calls[i];
        // Going back one frame must land at or before the event. For 0.25 the call comes on frame
        // 8 at about 0.267, and one step back is 0.233. The slack is for 0.5, which is 15 frames
        // exactly: raised on frame 16 at 0.533, one step back is 0.5 give or take rounding.
        EXPECT_LE(sink_->times[i] - 1.0f / 30.0f, at[i] + 1e-6f) << sink_->calls[i];
    }
    // A clip that does not loop raises its events once.
    Ctx().StepFrames(60);
    EXPECT_EQ(sink_->calls.size(), 3u);
    EXPECT_FALSE(anim.GetCurrentAnimatorStateInfo(0).loop);
}

TEST_F(AnimatorTest, EventsFireOncePerCrossingInTimeOrderAcrossLoopsAndLayers) {
    // 0.05 s looping clip stepped by 0.07 s: 1.4 loops per frame, so a frame holds several
    // events and loop boundaries (event times stay clear of the frame edges). A second
    // layer's event at 0.035 s lands between B (0.025 s) and C (0.045 s).
    json overlay = {{"name", "Overlay"}, {"states", json::array({{{"name", "O"}, {"clip", "Once"}}})}};
    // Event times are fractions of the clip's length, not seconds: 0.9 of 0.05 s is 0.045 s. They
    // are again listed out of order.
    json ctl = OneState({{"name", "Loop"},
                         {"length", 0.05},
                         {"loop", true},
                         {"events", json::array({{{"time", 0.9}, {"function", "C"}},
                                                 {{"time", 0.1}, {"function", "A"}},
                                                 {{"time", 0.5}, {"function", "B"}}})}},
                        json::array({overlay}));
    // OneState adds just the clip it is given, so the overlay's clip is put in by hand. It does
    // not loop, which is why L comes once in the whole run.
    ctl["clips"].push_back(
        {{"name", "Once"}, {"length", 0.07}, {"events", json::array({{{"time", 0.5}, {"function", "L"}}})}});
    Make(ctl);
    Ctx().StepFrame(0.07f);
    // The frame covers 0 to 0.07 s: A at 0.005, B at 0.025, L at 0.035, C at 0.045, then A of the
    // second loop at 0.055. The second B, at 0.075, belongs to the next frame.
    EXPECT_EQ(sink_->calls, (std::vector<std::string>{"A", "B", "L", "C", "A"}));
    for (int f = 0; f < 4; ++f) Ctx().StepFrame(0.07f);
    // 5 frames cover 7 loops: each event exactly 7 times, in order, and L once.
    std::string seq;
    // L comes from the other layer and would break up the ABC pattern.
    for (auto& c : sink_->calls)
        if (c != "L") seq += c;
    std::string expect;
    for (int i = 0; i < 7; ++i) expect += "ABC";
    EXPECT_EQ(seq, expect);
    // Indexed by frame count, which is 1 in the first stepped frame, so slot 0 stays empty and
    // five frames need six slots.
    std::vector<int> perFrame(6, 0);
    for (int f : sink_->frames) ++perFrame[f];
    // The second frame, 0.07 to 0.14 s, holds B at 0.075, C at 0.095, A at 0.105 and B at 0.125.
    // The sum of 22 is seven loops of three events plus the single L.
    EXPECT_EQ(perFrame, (std::vector<int>{0, 5, 4, 5, 4, 4}));
}

// The state machine several tests share. Walk goes to Shoot on Fire, but not while WeaponType is
// -1, its default. Walk goes to Halt on Stop, at the exit time and with a 0.1 s fade. Shoot
// returns to Walk when its clip ends, and Die leads to Dead from any state. The
// malformed-controller test edits states, transitions and conditions by index, so their order here
// matters.
json Fsm() {
    return {
        {"parameters", json::array({{{"name", "Fire"}, {"type", "trigger"}},
                                    {{"name", "Die"}, {"type", "trigger"}},
                                    {{"name", "Stop"}, {"type", "bool"}},
                                    {{"name", "Speed"}, {"type", "float"}},
                                    {{"name", "WeaponType"}, {"type", "int"}, {"default", -1}}})},
        {"clips", json::array({{{"name", "Walk"}, {"length", 1.0}, {"loop", true}},
                               {{"name", "Shot"}, {"length", 0.2}},
                               {{"name", "Halt"}, {"length", 1.0}, {"loop", true}},
                               {{"name", "Dead"}, {"length", 1.0}}})},
        {"layers",
         json::array(
             {{{"name", "Base"},
               {"states",
                json::array(
                    {{{"name", "Walk"},
                      {"clip", "Walk"},
                      {"transitions",
                       json::array(
                           {{{"to", "Shoot"},
                             {"conditions",
                              json::array(
                                  {{{"parameter", "Fire"}, {"mode", "if"}},
                                   {{"parameter", "WeaponType"}, {"mode", "notEqual"}, {"threshold", -1}}})}},
                            {{"to", "Halt"},
                             {"hasExitTime", true},
                             {"exitTime", 0.75},
                             {"duration", 0.1},
                             {"conditions", json::array({{{"parameter", "Stop"}, {"mode", "if"}}})}}})}},
                     {{"name", "Shoot"},
                      {"clip", "Shot"},
                      {"transitions",
                       json::array({{{"to", "Walk"}, {"hasExitTime", true}, {"exitTime", 1.0}}})}},
                     {{"name", "Halt"}, {"clip", "Halt"}},
                     {{"name", "Dead"}, {"clip", "Dead"}}})},
               {"anyStateTransitions",
                json::array({{{"to", "Dead"},
                              {"conditions", json::array({{{"parameter", "Die"}, {"mode", "if"}}})}}})}}})}};
}

TEST_F(AnimatorTest, TriggerIsConsumedOnlyByTheTransitionThatTakesIt) {
    Animator& anim = Make(Fsm());
    Ctx().StepFrame();
    anim.SetTrigger("Fire");  // WeaponType is -1: the transition cannot be taken yet
    Ctx().StepFrames(3);
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    // A trigger can be read like a bool: true while it is pending, false once a transition has
    // used it.
    EXPECT_TRUE(anim.GetBool("Fire"));  // still set, waiting
    anim.SetInteger("WeaponType", 2);
    Ctx().StepFrame();
    // IsName takes the bare state name, as above, or the name with its layer in front.
    EXPECT_TRUE(anim.GetCurrentAnimatorStateInfo(0).IsName("Base.Shoot"));
    EXPECT_FALSE(anim.GetBool("Fire"));
    // Six frames are exactly 0.2 s, where rounding could go either way; the seventh is clear of
    // the end.
    Ctx().StepFrames(7);  // 0.2 s clip, exit at its end
    EXPECT_EQ(anim.CurrentStateName(0), "Walk");
    anim.SetTrigger("Fire");
    // WeaponType is still 2, so Fire would be taken on the next frame if the reset did not
    // withdraw it first.
    anim.ResetTrigger("Fire");
    Ctx().StepFrame();
    EXPECT_EQ(anim.CurrentStateName(0), "Walk");

    anim.SetTrigger("Die");
    Ctx().StepFrame();
    EXPECT_EQ(anim.CurrentStateName(0), "Dead");
    anim.SetTrigger("Die");  // any-state does not re-enter the state it is in
    Ctx().StepFrames(2);
    EXPECT_LT(anim.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f);
    // The trigger is still pending, which shows that no transition took it.
    EXPECT_TRUE(anim.GetBool("Die"));
}

TEST_F(AnimatorTest, BoolTransitionWaitsForItsExitTime) {
    struct Case {
        int framesBeforeSet;  // 1/30 s each, on a 1 s looping clip with exit time 0.75
        int expectFrameOfExit;
    };
    // Set at 0.2: leaves when 0.75 is crossed (frame 23). Set at 0.8: waits for 1.75 (frame 53).
    const Case cases[] = {{6, 23}, {24, 53}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framesBeforeSet);
        // A name of its own for each case gives it a fresh controller entry and a fresh actor in
        // Walk at time 0.
        Animator& anim = Make(Fsm(), "Fsm" + std::to_string(c.framesBeforeSet));
        // Both cases run in one context, so frames are counted from here and not from the
        // context's first frame.
        int start = Ctx().FrameCount();
        Ctx().StepFrames(c.framesBeforeSet);
        anim.SetBool("Stop", true);
        // Stays -1 if the state is not left within 70 frames, which then fails the comparison
        // below instead of looping on.
        int exitFrame = -1;
        // The exit is seen in the frame that crosses it: 0.75 s is 22.5 frames, so frame 23, and
        // 1.75 s is 52.5 frames, so frame 53.
        for (int f = c.framesBeforeSet; f < 70 && exitFrame < 0; ++f) {
            Ctx().StepFrame();
            if (anim.IsInTransition(0)) exitFrame = Ctx().FrameCount() - start;
        }
        EXPECT_EQ(exitFrame, c.expectFrameOfExit);
        EXPECT_EQ(anim.GetNextAnimatorStateInfo(0).name, "Halt");
        // While the fade runs, the state being left is still the current one and the target is the
        // next one.
        EXPECT_EQ(anim.CurrentStateName(0), "Walk");
        Ctx().StepFrames(3);  // the 0.1 s cross-fade ends
        EXPECT_FALSE(anim.IsInTransition(0));
        EXPECT_EQ(anim.CurrentStateName(0), "Halt");
    }
}

// A looping 1 s clip that carries root motion. The velocity is in the actor's local space, in
// units per second, and the angular velocity is in degrees per second.
json Mover(const json& velocity, const json& angular = {0, 0, 0}) {
    return OneState({{"name", "Run"},
                     {"length", 1.0},
                     {"loop", true},
                     {"rootVelocity", velocity},
                     {"rootAngularVelocity", angular}});
}

TEST_F(AnimatorTest, RootMotionMovesTheTransformByVelocityTimesTime) {
    Animator& anim = Make(Mover({0, 0, 2}));
    Transform& t = anim.transform();
    t.SetEulerAngles({0, 90, 0});  // local forward is world +x
    Ctx().StepFrames(15);
    EXPECT_TRUE(Vector3::Approximately(t.position(), {}));  // root motion off: nothing moves
    anim.applyRootMotion = true;
    // 30 frames are 1 s, so a velocity of 2 gives 2 units along world x. The 15 frames before root
    // motion was turned on are not made up for.
    Ctx().StepFrames(30);
    EXPECT_TRUE(Vector3::Approximately(t.position(), {2, 0, 0}, 1e-3f)) << t.position().x;
    EXPECT_TRUE(Vector3::Approximately(anim.velocity(), {2, 0, 0}, 1e-3f));
    // Playback speed scales root motion too: 0.5 s at velocity 2 and speed 2 adds 2 more units.
    anim.speed = 2;
    Ctx().StepFrames(15);
    EXPECT_TRUE(Vector3::Approximately(t.position(), {4, 0, 0}, 1e-3f)) << t.position().x;

    // A network mirror owns the pose: deltas are still reported, nothing is written.
    anim.rootMotionWritesTransform = false;
    Ctx().StepFrames(10);
    EXPECT_TRUE(Vector3::Approximately(t.position(), {4, 0, 0}, 1e-3f));
    // One frame covers 2 * 2 / 30, about 0.13.
    EXPECT_GT(anim.deltaPosition().x, 0.1f);
}

TEST_F(AnimatorTest, EveryCopyOfATemplateRunsItsAnimatorFromContentFields) {
    world_.Content().AddData("animators/Runner", Mover({0, 0, 3}));
    // The animator's fields come from the template's JSON here, where the other tests set them in
    // code.
    world_.Content().AddTemplate("Actors/Runner", json::parse(R"({"object": {"name": "Runner", "components": [
        {"type": "Animator", "controller": "Runner", "applyRootMotion": true, "speed": 0.5}]}})"));
    ctx_ = &world_.AddContext();
    GameObject* a = Ctx().Instantiate("Actors/Runner", Vector3{0, 0, 0});
    GameObject* b = Ctx().Instantiate("Actors/Runner", Vector3{10, 0, 0});
    // Stops the test here if either copy is null, as both are dereferenced below.
    ASSERT_TRUE(a && b);
    Ctx().StepFrames(30);
    // 1 s at velocity 3 and speed 0.5 is 1.5 units, counted from where each copy was placed.
    EXPECT_TRUE(Vector3::Approximately(a->transform().position(), {0, 0, 1.5f}, 1e-3f));
    EXPECT_TRUE(Vector3::Approximately(b->transform().position(), {10, 0, 1.5f}, 1e-3f));
}

TEST_F(AnimatorTest, RootMotionGoesThroughTheMotionBodyAndTurns) {
    Animator& anim = Make(Mover({1, 0, 0}, {0, 90, 0}));
    // Added after the animator, which still has to find it on the same object.
    auto& body = anim.gameObject().AddComponent<FakeBody>();
    anim.applyRootMotion = true;
    Ctx().StepFrames(30);
    EXPECT_TRUE(
        Vector3::Approximately(anim.transform().position(), {}));  // the body moves, not the transform
    ASSERT_EQ(body.moves.size(), 30u);
    // The first move uses the heading from before that frame's turn. Turned by 3 degrees first, x
    // would be short by about 0.00005, more than the tolerance allows.
    EXPECT_NEAR(body.moves[0].x, 1.0f / 30.0f, 1e-5f);
    // Turning is still applied to the transform, though moves go to the body.
    EXPECT_NEAR(anim.transform().eulerAngles().y, 90.0f, 0.05f);
    // After the turn, local +x points along world -z.
    EXPECT_NEAR(body.moves.back().z, -1.0f / 30.0f, 1e-4f);
}

TEST_F(AnimatorTest, BlendTreeWeightsVelocityAndLength) {
    // The children are listed with the higher threshold first, so the blend cannot lean on file
    // order. Idle has no root velocity and counts as zero.
    json ctl = {
        {"parameters", json::array({{{"name", "Speed"}, {"type", "float"}}})},
        {"clips",
         json::array({{{"name", "Idle"}, {"length", 2.0}, {"loop", true}},
                      {{"name", "Run"}, {"length", 1.0}, {"loop", true}, {"rootVelocity", {0, 0, 4}}}})},
        {"layers",
         json::array(
             {{{"name", "Base"},
               {"states",
                json::array({{{"name", "Move"},
                              {"blendTree",
                               {{"type", "1D"},
                                {"parameter", "Speed"},
                                {"children", json::array({{{"clip", "Run"}, {"threshold", 1}},
                                                          {{"clip", "Idle"}, {"threshold", 0}}})}}}}})}}})}};
    Animator& anim = Make(ctl);
    anim.applyRootMotion = true;
    struct Case {
        float speed, velocityZ, length;
    };
    // At 0.25, Run weighs 0.25 and Idle 0.75: velocity is 0.25 * 4 = 1 and length is 0.25 * 1 +
    // 0.75 * 2 = 1.75. Values beyond the thresholds, 3 and -1, give the nearest clip alone.
    const Case cases[] = {{0, 0, 2}, {0.25f, 1, 1.75f}, {0.5f, 2, 1.5f}, {1, 4, 1}, {3, 4, 1}, {-1, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        anim.SetFloat("Speed", c.speed);
        Ctx().StepFrame();
        EXPECT_NEAR(anim.velocity().z, c.velocityZ, 1e-4f);
        EXPECT_NEAR(anim.GetCurrentAnimatorStateInfo(0).length, c.length, 1e-5f);
    }
}

TEST_F(AnimatorTest, ParametersLayersAndIkAreRecorded) {
    json ctl = Fsm();
    ctl["layers"].push_back(
        {{"name", "Arms"}, {"weight", 0.5}, {"states", json::array({{{"name", "Hold"}, {"clip", "Walk"}}})}});
    Animator& anim = Make(ctl);
    // Turned on before the misuse below, so that its messages can be looked up.
    Ctx().Log().SetCapture(true);
    EXPECT_EQ(anim.GetInteger("WeaponType"), -1);
    anim.SetFloat("Speed", 3.5f);
    anim.SetFloat("Missing", 1);
    anim.SetBool("Speed", true);  // wrong type: refused
    anim.SetFloat("Speed", std::nanf(""));
    // The refused calls leave the last good value in place.
    EXPECT_EQ(anim.GetFloat("Speed"), 3.5f);
    EXPECT_TRUE(Ctx().Log().Contains("\"Missing\" does not exist"));
    EXPECT_EQ(anim.layerCount(), 2);
    EXPECT_EQ(anim.GetLayerIndex("Arms"), 1);
    EXPECT_EQ(anim.GetLayerWeight(1), 0.5f);
    anim.SetLayerWeight(1, 2);
    // A weight above 1 is cut to 1.
    EXPECT_EQ(anim.GetLayerWeight(1), 1.0f);
    anim.SetLayerWeight(0, 0);
    // The base layer keeps full weight whatever is asked for.
    EXPECT_EQ(anim.GetLayerWeight(0), 1.0f);
    anim.SetIKPosition(AvatarIKGoal::LeftHand, {1, 2, 3});
    anim.SetIKPositionWeight(AvatarIKGoal::LeftHand, 0.7f);
    anim.SetLookAtPosition({0, 1, 5});
    anim.SetLookAtWeight(1);
    EXPECT_EQ(anim.GetIKPosition(AvatarIKGoal::LeftHand), (Vector3{1, 2, 3}));
    EXPECT_EQ(anim.GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.7f);
    EXPECT_EQ(anim.lookAt().position, (Vector3{0, 1, 5}));
    anim.Play("Dead");
    // Play takes effect at once, with no frame stepped in between.
    EXPECT_EQ(anim.CurrentStateName(0), "Dead");
    // Disabling resets states and parameters to the controller's defaults.
    anim.SetEnabled(false);
    // Speed gives no "default" in the controller, so it goes back to 0.
    EXPECT_EQ(anim.GetFloat("Speed"), 0.0f);
    // The controller names no start state; the layer begins in the first one listed.
    EXPECT_EQ(anim.CurrentStateName(0), "Walk");
    float before = anim.GetCurrentAnimatorStateInfo(0).normalizedTime;
    Ctx().StepFrames(3);
    EXPECT_EQ(anim.GetCurrentAnimatorStateInfo(0).normalizedTime,
              before);  // a disabled animator does not run
}

TEST_F(AnimatorTest, MalformedControllersAreRefusedWithFileAndField) {
    struct Case {
        const char* what;
        json controller;
        const char* fragment;
    };
    // Event times are fractions of the clip, so 1.5 lies beyond its end.
    json badEvent = OneState(
        {{"name", "X"}, {"length", 1}, {"events", json::array({{{"time", 1.5}, {"function", "A"}}})}});
    json badClip = OneState({{"name", "X"}, {"length", 0}});
    json badMode = Fsm();
    // Fire is a trigger, and a numeric comparison has no meaning for it.
    badMode["layers"][0]["states"][0]["transitions"][0]["conditions"][0]["mode"] = "greater";
    json noCondition = Fsm();
    // Shoot's way back to Walk has no conditions. With the exit time gone as well, nothing would
    // say when to take it.
    noCondition["layers"][0]["states"][1]["transitions"][0]["hasExitTime"] = false;
    json unknownState = Fsm();
    unknownState["layers"][0]["anyStateTransitions"][0]["to"] = "Nowhere";
    const Case cases[] = {
        {"event time", badEvent, "clips[0].events[0].time"},
        {"clip length", badClip, "clips[0].length"},
        {"mode", badMode, "conditions[0].mode"},
        {"no condition", noCondition, "states[1].transitions[0]"},
        {"unknown state", unknownState, "anyStateTransitions[0].to"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Animator& anim = Make(c.controller, "Bad" + std::to_string(n++));
        // The log belongs to the context, which the first Make creates, so capture cannot be
        // turned on any earlier than this in the first case.
        Ctx().Log().SetCapture(true);
        EXPECT_FALSE(anim.hasController());
        EXPECT_TRUE(Ctx().Log().Contains(c.fragment));
        Ctx().StepFrame();  // inert, no crash
        // With no controller there is no state, and the name is empty.
        EXPECT_EQ(anim.CurrentStateName(0), "");
    }
}

}  // namespace

TEST_F(AnimatorTest, ParametersFoundOnceByNameAreThenUsedByIndex) {
    Animator& anim = Make(Fsm());
    Ctx().Log().SetCapture(true);
    // An index stands for the same parameter as its name. The checks below write through one and
    // read through the other to show that both reach a single value.
    const int speed = anim.GetParameterIndex("Speed");
    const int weapon = anim.GetParameterIndex("WeaponType");
    const int fire = anim.GetParameterIndex("Fire");
    ASSERT_GE(speed, 0);
    EXPECT_EQ(anim.GetInteger(weapon), -1);
    anim.SetFloat(speed, 2.5f);
    EXPECT_EQ(anim.GetFloat("Speed"), 2.5f);
    anim.SetInteger(weapon, 3);
    EXPECT_EQ(anim.GetInteger("WeaponType"), 3);
    anim.SetTrigger(fire);
    EXPECT_TRUE(anim.GetBool(fire));
    // Refused like a bad name: unknown names and indices, wrong types, non-finite values.
    EXPECT_EQ(anim.GetParameterIndex("Missing"), -1);
    // -1 is what a failed lookup returns, so a caller may pass it on unchecked; it has to be
    // refused like an index past the end.
    anim.SetFloat(-1, 1.0f);
    anim.SetFloat(99, 1.0f);
    anim.SetBool(speed, true);
    anim.SetFloat(speed, std::nanf(""));
    // Still the value set by index above: none of the four refused calls changed it.
    EXPECT_EQ(anim.GetFloat(speed), 2.5f);
    EXPECT_TRUE(Ctx().Log().Contains("\"Missing\" does not exist"));
    EXPECT_TRUE(Ctx().Log().Contains("parameter index 99 does not exist"));
}
