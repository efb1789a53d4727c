// The host's match script: what the parser refuses (with the step named), the key names, and
// the runner against a fake landing: nothing before it, each step in the frame it is due, held
// inputs released on time, per-client steps, the `script` trace and the count of steps that
// never ran.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "apps/battle/script/MatchScript.h"
#include "engine/core/runtime/Context.h"
#include "engine/input/InputSystem.h"
#include "tests/support/TestWorld.h"

namespace {

using battle::MatchScript;
using engine::KeyCode;
using ::testing::HasSubstr;

// Parse takes the client count as its second argument, here 2, so a valid "client" is 0 or 1 and 2
// is refused. Steps are counted from 0 in the messages: the fifth case has a good first step and a
// bad second one, and must say step 1.
TEST(MatchScriptParse, RefusesMalformedStepsNamingTheStep) {
    struct Case {
        std::string text;
        // A part of the expected error, not the whole: some cases leave out the step number, so
        // the wording around the part may change.
        std::string message;
    };
    // The refusals run from the whole text down to single fields. 1e400 is too large for a double,
    // so it fails as JSON before a check on "at" could see it, while 1e9 is a readable number and
    // is refused by the offset check.
    const std::vector<Case> cases = {
        {"", "not valid JSON"},
        {"{\"at\": 1, \"press\": \"Jump\"}", "a JSON list of steps"},
        {"[[[[[[1]]]]]]", "nests deeper"},
        {"[1]", "step 0: a step must be an object"},
        {R"([{"at": 1, "press": "Jump"}, {"press": "Jump"}])", "step 1: \"at\" is missing"},
        {R"([{"at": -1, "press": "Jump"}])", "step 0: \"at\" must be a finite number"},
        {R"([{"at": "5", "press": "Jump"}])", "step 0: \"at\" must be a number"},
        {R"([{"at": 1e400, "press": "Jump"}])", "not valid JSON"},
        {R"([{"at": 1}])", "exactly one of press, key, hold, place"},
        {R"([{"at": 1, "press": "Jump", "key": "Space"}])", "exactly one of press, key, hold, place"},
        {R"([{"at": 1, "press": ""}])", "\"press\" must be a non-empty name"},
        {R"([{"at": 1, "press": 3}])", "\"press\" must be a non-empty name"},
        {R"([{"at": 1, "key": "space"}])", "unknown key \"space\""},
        {R"([{"at": 1, "key": "F13"}])", "unknown key \"F13\""},
        {R"([{"at": 1, "hold": "Vertical"}])", "\"hold\" needs \"for\" seconds"},
        {R"([{"at": 1, "hold": "Vertical", "for": 0}])", "\"for\" must be more than 0"},
        {R"([{"at": 1, "press": "Jump", "for": 2}])", "belong to a \"hold\" step"},
        {R"([{"at": 1, "press": "Jump", "yaw": 2}])", "belong to a \"place\" step"},
        {R"([{"at": 1, "place": "GameProps/Props/Medical", "offset": [1, 2]}])", "[right, up, forward]"},
        {R"([{"at": 1, "place": "GameProps/Props/Medical", "offset": [1, 2, "x"]}])", "three finite numbers"},
        {R"([{"at": 1, "place": "GameProps/Props/Medical", "offset": [1, 2, 1e9]}])", "three finite numbers"},
        {R"([{"at": 1, "press": "Jump", "client": 2}])", "\"client\" must be a client number from 0 to 1"},
        {R"([{"at": 1, "press": "Jump", "client": -1}])", "\"client\" must be a client number"},
        {R"([{"at": 1, "press": "Jump", "client": 0.5}])", "\"client\" must be a client number"},
        {R"([{"at": 1, "press": "Jump", "fro": 1}])", "step 0: unknown field \"fro\""},
        {"[{\"at\": 1, \"press\": \"" + std::string(300, 'x') + "\"}]", "longer than 256 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(MatchScript::Parse(c.text, 2, &error));
        // The prefix is required of each refusal, including those where no step can be named
        // because the text is not a list.
        EXPECT_THAT(error, HasSubstr("--script: "));
        EXPECT_THAT(error, HasSubstr(c.message));
    }
}

// Parse keeps the steps in file order and does not sort them by time: the step at 5 s stays s[0]
// and the one at 0 s stays s[2].
TEST(MatchScriptParse, ReadsEveryKindOfStep) {
    std::string error;
    auto steps = MatchScript::Parse(R"([
        {"at": 5, "hold": "Vertical", "for": 5},
        {"client": 1, "at": 12.5, "press": "Jump"},
        {"at": 0, "key": "Alpha1"},
        {"at": 3, "hold": "Horizontal", "value": -0.5, "for": 0.1},
        {"at": 2, "place": "GameProps/Weapons/Rifle", "offset": [1, 0, 2], "yaw": 90}
    ])",
                                    2, &error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 5u);
    const auto& s = *steps;
    EXPECT_EQ(s[0].action, MatchScript::Action::Hold);
    // -1 marks a step with no "client" field, which every client runs from its own landing.
    EXPECT_EQ(s[0].client, -1);
    EXPECT_EQ(s[0].name, "Vertical");
    // A hold without a "value" pushes its axis to 1.
    EXPECT_EQ(s[0].value, 1.0f);
    EXPECT_EQ(s[0].seconds, 5.0);
    EXPECT_EQ(s[1].action, MatchScript::Action::Press);
    EXPECT_EQ(s[1].client, 1);
    EXPECT_EQ(s[1].at, 12.5);
    EXPECT_EQ(s[2].key, KeyCode::Alpha1);
    // -0.5, like the other float values here, is exact in binary, so plain equality holds.
    EXPECT_EQ(s[3].value, -0.5f);
    EXPECT_EQ(s[4].action, MatchScript::Action::Place);
    EXPECT_EQ(s[4].name, "GameProps/Weapons/Rifle");
    EXPECT_EQ(s[4].offset.x, 1.0f);
    EXPECT_EQ(s[4].offset.z, 2.0f);
    EXPECT_EQ(s[4].yaw, 90.0f);
    // An empty list is a valid script with no steps, so this checks that parsing succeeded, not
    // that any step was found.
    EXPECT_TRUE(MatchScript::Parse("[]", 1, &error));
}

// Lookup is exact: case counts ("A" is a key, "a" is not), the number must be in range (F1 to F12)
// and nothing may trail it (F1x). "None" and "Count" give no key either, so a script cannot ask
// for them by name.
TEST(MatchScriptParse, KeyNamesFollowTheKeyCodes) {
    const std::vector<std::pair<std::string, std::optional<KeyCode>>> cases = {
        {"A", KeyCode::A},           {"Z", KeyCode::Z},         {"Alpha0", KeyCode::Alpha0},
        {"Alpha9", KeyCode::Alpha9}, {"F1", KeyCode::F1},       {"F10", KeyCode::F10},
        {"F12", KeyCode::F12},       {"Space", KeyCode::Space}, {"LeftShift", KeyCode::LeftShift},
        {"Mouse2", KeyCode::Mouse2}, {"a", std::nullopt},       {"F0", std::nullopt},
        {"F13", std::nullopt},       {"F1x", std::nullopt},     {"Alpha", std::nullopt},
        {"None", std::nullopt},      {"Count", std::nullopt},   {"", std::nullopt},
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(MatchScript::KeyByName(name), code) << name;
}

// Two clients, each with its own context and captured trace; the test stands in for the
// character's landing.
class MatchScriptRun : public ::testing::Test {
  protected:
    // Each context's trace goes to its own list, so a test can tell which client ran a step. The
    // sink captures k by value because the loop variable is gone by the time a frame is stepped.
    // Lines of other kinds are dropped here, so the counts in the tests are of script events only.
    MatchScriptRun() {
        for (int k = 0; k < 2; ++k) {
            engine::Context& ctx = world.AddContext(static_cast<uint64_t>(k + 1));
            ctx.Trace().SetSink([this, k](const std::string& line) {
                auto j = nlohmann::json::parse(line);
                if (j["kind"] == "script") events[static_cast<size_t>(k)].push_back(j);
            });
        }
    }
    // The 2 given to Parse, the 2 given to Resize and the two contexts must agree. Resize comes
    // after the assignment because that replaces the script object; for the same reason the tests
    // set a placer and note landings after calling Load.
    void Load(const std::string& text) {
        std::string error;
        auto steps = MatchScript::Parse(text, 2, &error);
        ASSERT_TRUE(steps) << error;
        script = MatchScript(std::move(*steps));
        script.Resize(2);
    }
    // One host frame: the script first, then the client.
    void Frame(size_t k) {
        // Advance must come before StepFrame so that the input it sets is seen in this same frame:
        // the tests read Axis and Button straight after Frame and expect the step's effect. Report
        // follows when the frame's clock has moved on.
        script.Advance(k, world.Ctx(k));
        world.Ctx(k).StepFrame();
        script.Report(k, world.Ctx(k));
    }
    // Steps one client alone; the other client's clock stands still, so the two can be at
    // different times.
    void Frames(size_t k, int n) {
        for (int i = 0; i < n; ++i) Frame(k);
    }
    engine::InputSystem& Input(size_t k) { return world.Ctx(k).GetSystem<engine::InputSystem>(); }

    testsupport::TestWorld world;
    MatchScript script;
    std::vector<nlohmann::json> events[2];
};

// The client lands with its clock already about 3 s on, so steps timed from the start of the run
// would all come at once and fail. Frame 1 is the first after the landing and ends at landed +
// 1/30; frame 30 ends at landed + 1, which is why the press due at 1 s shows there and not in
// frame 31.
TEST_F(MatchScriptRun, StepsRunFromTheLandingInTheFrameTheyAreDue) {
    Load(R"([
        {"at": 1, "press": "Jump"},
        {"at": 0, "hold": "Vertical", "for": 0.5},
        {"at": 2, "key": "Space"},
        {"at": 2, "hold": "Horizontal", "value": 0, "for": 1}
    ])");
    // Nothing runs before the landing, however long that takes.
    Frames(0, 90);
    EXPECT_TRUE(events[0].empty());
    EXPECT_EQ(Input(0).Axis("Vertical"), 0.0f);

    const double landed = world.Ctx(0).Time().clock;
    script.NoteLanding(0, landed);
    script.NoteLanding(0, landed + 100);  // a later landing does not move the clock

    // The hold starts in the next frame and lasts 15 frames of 1/30 s.
    std::vector<float> vertical;
    // Frame numbers count from 1, hence i + 1 below. The 90 frames cover 3 s, enough for the last
    // hold, due at 2 s for 1 s.
    std::vector<int> jumpFrames, spaceFrames;
    for (int i = 0; i < 90; ++i) {
        Frame(0);
        vertical.push_back(Input(0).Axis("Vertical"));
        if (Input(0).Button("Jump")) jumpFrames.push_back(i + 1);
        if (Input(0).Key(KeyCode::Space)) spaceFrames.push_back(i + 1);
        EXPECT_FALSE(Input(0).Button("Horizontal"));  // a hold at value 0 holds no button
    }
    // 0.5 s at 30 frames a second is 15 frames: entries 0 to 14 hold the axis and entry 15 is back
    // at 0.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(vertical[static_cast<size_t>(i)], 1.0f) << i;
    EXPECT_EQ(vertical[15], 0.0f);
    // Frames after the landing: 1 s is the 30th, 2 s the 60th; a press lasts one frame.
    EXPECT_EQ(jumpFrames, std::vector<int>{30});
    EXPECT_EQ(spaceFrames, std::vector<int>{60});

    // Traced in the order run, by their index in the file, at their due time.
    ASSERT_EQ(events[0].size(), 4u);
    std::vector<int> order;
    for (const auto& e : events[0]) {
        order.push_back(e["step"].get<int>());
        EXPECT_TRUE(e["ok"].get<bool>());
    }
    // Sorted by due time (0, 1, 2, 2), with the two steps due at 2 s left in file order.
    EXPECT_EQ(order, (std::vector<int>{1, 0, 2, 3}));
    EXPECT_EQ(events[0][1]["action"], "press");
    // The tolerance of 2 ms is far below a frame (about 33 ms), so a step run one frame off would
    // fail.
    EXPECT_NEAR(events[0][1]["t"].get<double>(), landed + 1, 0.002);
    EXPECT_EQ(events[0][2]["action"], "key");
    EXPECT_EQ(events[0][0]["action"], "hold");
    // A step due at 0 is traced with the time of the first frame, one frame after the landing.
    EXPECT_NEAR(events[0][0]["t"].get<double>(), landed + 1.0 / 30, 0.002);
    // Client 1 never landed: its four steps are still to run.
    EXPECT_EQ(script.Unrun(), 4u);
}

// The step without a client belongs to both, so each client starts with two steps: 0 and 2 for
// client 0, 0 and 1 for client 1. Client 1 is stepped for 60 frames before it lands; its press at
// 0.5 s then falls in the 15th of the 30 frames that follow.
TEST_F(MatchScriptRun, EachClientRunsItsOwnStepsFromItsOwnLanding) {
    Load(R"([
        {"at": 0, "press": "Fire"},
        {"client": 1, "at": 0.5, "press": "Pick"},
        {"client": 0, "at": 10, "press": "Jump"}
    ])");
    Frames(0, 30);
    Frames(1, 60);
    script.NoteLanding(1, world.Ctx(1).Time().clock);
    Frames(1, 30);
    Frames(0, 30);
    // Client 0 never landed: nothing ran there, and its two steps still wait.
    EXPECT_TRUE(events[0].empty());
    ASSERT_EQ(events[1].size(), 2u);
    EXPECT_EQ(events[1][0]["step"], 0);
    EXPECT_EQ(events[1][1]["step"], 1);
    EXPECT_EQ(script.Unrun(), 2u);
    // A client that is no longer stepped drops its steps.
    script.Drop(0);
    EXPECT_EQ(script.Unrun(), 0u);
    // Landing after the drop must not bring the steps back. 400 frames are about 13.3 s, past the
    // 10 s at which the last one was due.
    script.NoteLanding(0, world.Ctx(0).Time().clock);
    Frames(0, 400);
    EXPECT_TRUE(events[0].empty());
}

// The placer does the placing and fills in fields; the script adds them to the trace event and
// takes "ok" from the return value. A step whose placing failed is still traced, with ok false.
TEST_F(MatchScriptRun, APlaceStepReportsWhatItsPlacerDid) {
    Load(R"([
        {"at": 0, "place": "GameProps/Props/Medical", "offset": [0, 0, 2]},
        {"at": 0, "place": "GameProps/Props/Nothing"}
    ])");
    script.SetPlacer([](size_t, engine::Context&, const MatchScript::Step& s, nlohmann::json& fields) {
        // Refuses without touching fields, so the template name checked on the second event comes
        // from the script itself.
        if (s.name != "GameProps/Props/Medical") return false;
        fields["template"] = s.name;
        fields["pos"] = {1, 2, 3};
        fields["view"] = 1001;
        return true;
    });
    // With the landing at 0 and no frame stepped yet, both steps fall due in one frame and run in
    // file order.
    script.NoteLanding(0, 0);
    Frame(0);
    ASSERT_EQ(events[0].size(), 2u);
    EXPECT_EQ(events[0][0]["action"], "place");
    EXPECT_TRUE(events[0][0]["ok"].get<bool>());
    EXPECT_EQ(events[0][0]["view"], 1001);
    EXPECT_FALSE(events[0][1]["ok"].get<bool>());
    EXPECT_EQ(events[0][1]["template"], "GameProps/Props/Nothing");
}

}  // namespace
