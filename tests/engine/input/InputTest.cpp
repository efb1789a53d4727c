// Input: pressed/held/released per frame, the same in every callback of a frame, from
// scripted and callback sources.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// One snapshot of the input state, tagged with the frame and the callback that took it. The where
// pointer is stored without copying the text, so callers pass string literals, which outlive the
// readings.
struct Reading {
    int frame;
    const char* where;
    bool held, down, up;
    float axis;
    bool operator==(const Reading& o) const {
        return held == o.held && down == o.down && up == o.up && axis == o.axis;
    }
};

// Reads the "Jump" button and the "Horizontal" axis in every callback of every frame.
class Reader : public Component {
  public:
    std::vector<Reading> readings;
    void Read(const char* where) {
        readings.push_back({Time::frameCount(), where, Input::GetButton("Jump"), Input::GetButtonDown("Jump"),
                            Input::GetButtonUp("Jump"), Input::GetAxis("Horizontal")});
    }
    void FixedUpdate() override { Read("fixed"); }
    void Update() override { Read("update"); }
    void LateUpdate() override {
        // Both readers run this, so whichever has its LateUpdate second reads after the first has
        // already made the change. Its frame 4 reading must still be 0.5, and -1 appears from
        // frame 5.
        Read("late");
        // A script change made mid-frame must not show until the next frame.
        if (Time::frameCount() == 4) Input::State().Script().SetAxis("Horizontal", -1.0f);
    }
};

// Keeps the order in which the readings were taken; a frame with no readings gives an empty
// vector.
std::vector<Reading> OfFrame(const std::vector<Reading>& all, int frame) {
    std::vector<Reading> out;
    for (auto& r : all)
        if (r.frame == frame) out.push_back(r);
    return out;
}

}  // namespace

TEST(Input, ButtonEdgesLastOneFrameAndAreStableWithinIt) {
    testsupport::TestWorld world;
    Context& ctx = world.AddContext();
    ScriptedInput& script = ctx.GetSystem<InputSystem>().Script();
    // Held covers frames 3 to 5. The down edge belongs to frame 3 alone and the up edge to frame
    // 6, where held is already false.
    script.Press("Jump", 3);
    script.Release("Jump", 6);
    script.SetAxis("Horizontal", 0.5f, 2);
    auto& first = ctx.CreateGameObject("a").AddComponent<Reader>();
    auto& second = ctx.CreateGameObject("b").AddComponent<Reader>();
    // Runs two frames past the release, so a repeated up edge would be caught.
    ctx.StepFrames(8);

    struct Expect {
        int frame;
        bool held, down, up;
        float axis;
    };
    const Expect table[] = {
        {1, false, false, false, 0.0f},  {2, false, false, false, 0.5f},  {3, true, true, false, 0.5f},
        {4, true, false, false, 0.5f},   {5, true, false, false, -1.0f},  {6, false, false, true, -1.0f},
        {7, false, false, false, -1.0f}, {8, false, false, false, -1.0f},
    };
    for (const Expect& e : table) {
        SCOPED_TRACE("frame " + std::to_string(e.frame));
        // Two objects read independently, so a value that changed between one object's callbacks
        // and the other's would fail here.
        for (Reader* r : {&first, &second}) {
            auto frame = OfFrame(r->readings, e.frame);
            // Without this check a frame that recorded nothing would pass, since the loop below
            // would have nothing to compare.
            ASSERT_GE(frame.size(), 3u);  // at least one fixed step, update and late update
            for (const Reading& got : frame) {
                SCOPED_TRACE(got.where);
                EXPECT_EQ(got.held, e.held);
                EXPECT_EQ(got.down, e.down);
                EXPECT_EQ(got.up, e.up);
                EXPECT_EQ(got.axis, e.axis);
            }
        }
    }
    // Every scheduled change has been consumed, including those the readers added in frame 4.
    EXPECT_EQ(script.Pending(), 0u);
}

TEST(Input, TapKeysMouseAndUnknownNames) {
    testsupport::TestWorld world;
    Context& ctx = world.AddContext();
    ScriptedInput& script = ctx.GetSystem<InputSystem>().Script();
    // A tap is a press in the given frame and a release in the next: down in frame 2, up in frame
    // 3.
    script.Tap("Fire", 2);
    script.TapKey(KeyCode::K, 2);
    // Never released, so the button is still held in frame 4 after its down edge has gone. The
    // mouse button queries below read this same key.
    script.PressKey(KeyCode::Mouse0, 3);
    script.SetMousePosition({640, 360}, 3);

    ctx.StepFrame();  // 1
    EXPECT_FALSE(Input::GetButton("Fire"));
    EXPECT_FALSE(Input::anyKey());
    ctx.StepFrame();  // 2
    EXPECT_TRUE(Input::GetButtonDown("Fire"));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::K));
    EXPECT_TRUE(Input::GetKey(KeyCode::K));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::L));
    ctx.StepFrame();  // 3
    EXPECT_TRUE(Input::GetButtonUp("Fire"));
    EXPECT_FALSE(Input::GetButton("Fire"));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::K));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(7));  // out of range reads as up
    EXPECT_EQ(Input::mousePosition().x, 640.0f);
    ctx.StepFrame();  // 4
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));

    // Unknown names read as neutral values instead of failing.
    EXPECT_EQ(Input::GetAxis("NoSuchAxis"), 0.0f);
    EXPECT_FALSE(Input::GetButton("NoSuchButton"));
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
}

TEST(Input, CallbackSourceDrivesTheFrameAndNonFiniteAxesReadZero) {
    testsupport::TestWorld world;
    Context& ctx = world.AddContext();
    std::vector<int> sampled;
    ctx.GetSystem<InputSystem>().SetCallback([&](int frame, InputLevels& levels) {
        // Records each call, so the final comparison shows the source is sampled once per frame,
        // however many queries follow.
        sampled.push_back(frame);
        // Gives 0.25 in frame 1 and 0.5 in frame 2, then NaN in frame 3, which must read as 0.
        levels.axes["Vertical"] = frame == 3 ? std::nanf("") : 0.25f * static_cast<float>(frame);
        // The infinity comes a frame before a normal value, showing that a rejected value does not
        // stick: 0 in frame 2, 1 in frame 3.
        levels.axes["Mouse X"] = frame == 2 ? INFINITY : 1.0f;
        if (frame == 2) levels.buttons.insert("Run");
    });
    ctx.StepFrame();
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.25f);
    ctx.StepFrame();
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.5f);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_TRUE(Input::GetButtonDown("Run"));
    ctx.StepFrame();
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 1.0f);
    EXPECT_TRUE(Input::GetButton("Run"));  // levels persist until the source changes them
    EXPECT_EQ(sampled, (std::vector<int>{1, 2, 3}));
}
