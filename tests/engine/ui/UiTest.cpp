// UI widgets: change-only notification, player actions gated by interactable and active,
// clamping and limits, content wiring, and rich text with its escaping.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/runtime/Context.h"
#include "engine/ui/Ui.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// gtest builds a new fixture object for each test, so widgets and listeners from one test never
// reach the next. The constructor body adds the single context, which lets Ctx() and Make() work
// from a test's first line.
class UiTest : public ::testing::Test {
  protected:
    UiTest() : world_(RegisterUi) { world_.AddContext(); }
    Context& Ctx() { return world_.Ctx(); }
    GameObject& Make(const std::string& name = "w") { return Ctx().CreateGameObject(name); }
    testsupport::TestWorld world_;
};

// One widget value driven through its notifying and silent setters.
struct ValueCase {
    // Serves as the trace label, as the name of the object made for the case, and as the key that
    // picks the shorter expectation for Toggle.
    std::string widget;
    // Adds the widget to the given object, hooks a listener that writes to log, and fills in the
    // two setters. The setters hold a reference to the component and the listener one to log, so
    // the widget must not change once the case's log is gone.
    std::function<void(GameObject&, std::vector<std::string>& log, std::function<void(int)>& set,
                       std::function<void(int)>& setSilently)>
        build;
};

// All widgets run through one script of steps, so each case translates its own value type to and
// from the numbers 0, 1 and 2. The expected log can then be the same text for a float, a bool and
// a string.
TEST_F(UiTest, SettersNotifyOnlyOnChangeAndWithoutNotifyNever) {
    // Each case maps the values 0, 1, 2 onto distinct widget values.
    std::vector<ValueCase> cases = {
        {"Slider",
         [](GameObject& go, auto& log, auto& set, auto& silent) {
             auto& w = go.AddComponent<Slider>();
             // The range has to reach 2, or the closing set(2) would be clamped and log something
             // else. It is set before the listener is attached, so the log starts with the
             // script's own steps.
             w.SetMaxValue(10);
             w.onValueChanged.AddListener(
                 [&log](float v) { log.push_back(std::to_string(static_cast<int>(v))); });
             set = [&w](int v) { w.SetValue(static_cast<float>(v)); };
             silent = [&w](int v) { w.SetValueWithoutNotify(static_cast<float>(v)); };
         }},
        {"Scrollbar",
         [](GameObject& go, auto& log, auto& set, auto& silent) {
             auto& w = go.AddComponent<Scrollbar>();
             // The setters halve the number and the listener doubles it again: 1 is stored as 0.5
             // and logged as "1", 2 as 1.0 and logged as "2". Halves are exact in a float, so the
             // cast to int loses nothing.
             w.onValueChanged.AddListener(
                 [&log](float v) { log.push_back(std::to_string(static_cast<int>(v * 2))); });
             set = [&w](int v) { w.SetValue(v * 0.5f); };
             silent = [&w](int v) { w.SetValueWithoutNotify(v * 0.5f); };
         }},
        {"Toggle",
         [](GameObject& go, auto& log, auto& set, auto& silent) {
             auto& w = go.AddComponent<Toggle>();
             w.onValueChanged.AddListener([&log](bool v) { log.push_back(v ? "1" : "0"); });
             // Odd means on. A 2 would map to off just like 0, which is why the script leaves out
             // its last step for this widget.
             set = [&w](int v) { w.SetIsOn(v % 2 == 1); };
             silent = [&w](int v) { w.SetIsOnWithoutNotify(v % 2 == 1); };
         }},
        {"InputField",
         [](GameObject& go, auto& log, auto& set, auto& silent) {
             auto& w = go.AddComponent<InputField>();
             // Number 0 stands for the empty text, the field's initial value, and is logged as "0"
             // to match the other widgets.
             w.onValueChanged.AddListener(
                 [&log](const std::string& v) { log.push_back(v.empty() ? "0" : v); });
             set = [&w](int v) { w.SetText(v == 0 ? "" : std::to_string(v)); };
             silent = [&w](int v) { w.SetTextWithoutNotify(v == 0 ? "" : std::to_string(v)); };
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.widget);
        std::vector<std::string> log;
        std::function<void(int)> set, silent;
        // The log is still empty when the script starts. Of the steps that follow, the first
        // set(1), the set(0) after the silent calls and the final set(2) are real changes through
        // the notifying setter, giving "1", "0", "2".
        c.build(Make(c.widget), log, set, silent);
        set(0);  // already the initial value
        set(1);
        set(1);
        // Both silent calls really change the value, from 1 to 0 and back to 1, and neither may
        // add an entry.
        silent(0);
        silent(1);
        set(1);  // equal to the silently set value
        set(0);
        if (c.widget == "Toggle")
            EXPECT_EQ(log, (std::vector<std::string>{"1", "0"}));
        else {
            set(2);
            EXPECT_EQ(log, (std::vector<std::string>{"1", "0", "2"}));
        }
    }
}

// Each gate is closed on its own and reopened before the next, so a refused click can only come
// from the gate under test. The listener count is compared at the end to show that refused clicks
// ran nothing.
TEST_F(UiTest, ButtonClickFiresOnlyWhenActiveEnabledAndInteractable) {
    GameObject& panel = Make("panel");
    GameObject& go = Make("button");
    go.transform().SetParent(&panel.transform());
    auto& button = go.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&clicks] { ++clicks; });

    EXPECT_TRUE(button.Click());
    EXPECT_EQ(clicks, 1);

    button.interactable = false;
    EXPECT_FALSE(button.Click());
    button.interactable = true;

    button.SetEnabled(false);
    EXPECT_FALSE(button.Click());
    button.SetEnabled(true);

    // The button's own flags stay untouched here. Click() must refuse because an ancestor is
    // inactive.
    panel.SetActive(false);
    EXPECT_FALSE(button.Click());
    panel.SetActive(true);

    // The group sits on the parent, so its flag has to reach the button through the hierarchy,
    // without any change to the button's own interactable.
    auto& group = panel.AddComponent<CanvasGroup>();
    group.interactable = false;
    EXPECT_FALSE(button.Click());
    auto& own = go.AddComponent<CanvasGroup>();
    own.ignoreParentGroups = true;  // cuts the parent group off
    EXPECT_TRUE(button.Click());
    own.SetEnabled(false);  // a disabled group has no say, so the parent's counts again
    EXPECT_FALSE(button.Click());

    // The two are the first click and the one made while the button's own group cut off the
    // parent's. The five refused clicks added nothing.
    EXPECT_EQ(clicks, 2);
    // The return value tells whether the click was accepted, not whether anybody listened: with no
    // listeners left Click() still returns true and the counter stays at 2.
    button.onClick.RemoveAllListeners();
    group.interactable = true;
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, SliderClampsAndRounds) {
    struct Case {
        float min, max;
        bool whole;
        float in, expect;
    };
    // Whole-number cases show rounding to the nearest value and the limits together: 3.4 gives 3,
    // 3.6 gives 4, 12.7 ends at the maximum 10, and 0.2 in the range 2 to 8 ends at 2.
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, -3, 0},   {0, 1, false, 7, 1},
        {-5, 5, false, -5.5f, -5},   {0, 10, true, 3.4f, 3}, {0, 10, true, 3.6f, 4},
        {0, 10, true, 12.7f, 10},    {2, 8, true, 0.2f, 2},
    };
    auto& s = Make().AddComponent<Slider>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " whole " << c.whole << " in " << c.in);
        // One slider serves all cases. Going through the wide range -100 to 100 with rounding off
        // keeps a new minimum from meeting the previous case's maximum, whatever order the table
        // has.
        s.SetWholeNumbers(false);
        s.SetMinValue(-100);
        s.SetMaxValue(100);
        s.SetMinValue(c.min);
        s.SetMaxValue(c.max);
        s.SetWholeNumbers(c.whole);
        s.SetValue(c.in);
        EXPECT_EQ(s.value(), c.expect);
        // The silent setter must apply the same limits and rounding. A raw store would show at
        // once, for example as 7 instead of 1.
        s.SetValueWithoutNotify(c.in);
        EXPECT_EQ(s.value(), c.expect);
    }
}

TEST_F(UiTest, SliderLimitsReclampWithNoticeAndRejectNonFinite) {
    auto& s = Make().AddComponent<Slider>();
    std::vector<float> seen;
    s.onValueChanged.AddListener([&seen](float v) { seen.push_back(v); });
    // Raising the maximum leaves the value at its start, so this call adds no entry to seen
    // although the listener is already attached.
    s.SetMaxValue(10);
    s.SetValue(8);
    s.SetMaxValue(5);  // pulls the value down with it
    EXPECT_EQ(s.value(), 5);
    EXPECT_FLOAT_EQ(s.normalizedValue(), 1.0f);
    // NaN compares false with both limits and unequal even to itself, so it can neither be clamped
    // by comparison nor recognised as unchanged. Both calls must leave the value at 5 and notify
    // nobody.
    s.SetValue(std::nanf(""));
    s.SetValue(std::numeric_limits<float>::infinity());
    EXPECT_EQ(s.value(), 5);
    EXPECT_EQ(seen, (std::vector<float>{8, 5}));
}

TEST_F(UiTest, InputFieldCharacterLimitCountsCharacters) {
    auto& field = Make().AddComponent<InputField>();
    std::vector<std::string> seen;
    field.onValueChanged.AddListener([&seen](const std::string& t) { seen.push_back(t); });
    field.SetCharacterLimit(4);
    struct Case {
        std::string in, expect;
    };
    // The limit counts UTF-8 characters, not bytes. The third input has five characters of three
    // bytes each and keeps four of them, 12 bytes; the fourth keeps two ASCII letters and two
    // three-byte characters and loses the "!". A cut by bytes would split a character.
    const Case cases[] = {
        {"abc", "abc"},
        {"abcdef", "abcd"},
        {"\xEC\x95\x88\xEB\x85\x95\xED\x95\x98\xEC\x84\xB8\xEC\x9A\x94",
         "\xEC\x95\x88\xEB\x85\x95\xED\x95\x98\xEC\x84\xB8"},
        {"ab\xE4\xBD\xA0\xE5\xA5\xBD!", "ab\xE4\xBD\xA0\xE5\xA5\xBD"},
        {"", ""},
    };
    // The field carries its text from case to case. Each stored result differs from the one
    // before, the final empty text included, so five inputs give five notices.
    for (const Case& c : cases) {
        field.SetText(c.in);
        EXPECT_EQ(field.text(), c.expect) << c.in;
    }
    // "abcdef" and "abcd" share the stored text after the cut, so "abcd" is not re-notified.
    EXPECT_EQ(seen.size(), 5u);
    // Lowering the limit cuts the text already stored, "abcd" to "ab", and reports that as a
    // change.
    field.SetText("abcd");
    field.SetCharacterLimit(2);
    EXPECT_EQ(field.text(), "ab");
    EXPECT_EQ(seen.back(), "ab");
    // A limit of 0 means no limit, so all seven characters are kept.
    field.SetCharacterLimit(0);
    field.SetText("secret!");
    EXPECT_EQ(field.text(), "secret!");
}

TEST_F(UiTest, InputFieldMasksPasswordsAndEndsEditOnlyWhenInteractable) {
    auto& field = Make().AddComponent<InputField>();
    std::vector<std::string> ended;
    field.onEndEdit.AddListener([&ended](const std::string& t) { ended.push_back(t); });
    field.SetText(
        "pa\xC3\xBF"
        "ss");
    EXPECT_EQ(field.displayText(), field.text());
    // Masking affects displayText() alone and gives one asterisk per character: the text is six
    // bytes but five characters, hence five asterisks. text() still returns the real content.
    field.contentType = InputContentType::Password;
    EXPECT_EQ(field.displayText(), "*****");
    EXPECT_EQ(field.text(),
              "pa\xC3\xBF"
              "ss");
    EXPECT_TRUE(field.EndEdit());
    // A refused EndEdit() returns false and runs no listener, so ended keeps its single entry.
    field.interactable = false;
    EXPECT_FALSE(field.EndEdit());
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(UiTest, ToggleGroupKeepsOneOn) {
    GameObject& root = Make("group");
    auto& group = root.AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        auto& t = Make("t" + std::to_string(i)).AddComponent<Toggle>();
        t.group = &group;
        // The index is captured by value because the loop variable is gone when the listener runs.
        // Entries read as index plus sign, such as "0+" for toggle 0 switched on.
        t.onValueChanged.AddListener(
            [&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(&t);
    }
    toggles[0]->SetIsOn(true);
    // Turning toggle 1 on turns toggle 0 off first: the log holds "0-" before "1+".
    toggles[1]->SetIsOn(true);
    EXPECT_FALSE(toggles[0]->isOn());
    toggles[1]->SetIsOn(false);  // the last one on stays on
    EXPECT_TRUE(toggles[1]->isOn());
    toggles[2]->SetIsOnWithoutNotify(true);  // silent, also for the one it turns off
    EXPECT_FALSE(toggles[1]->isOn());
    EXPECT_EQ(log, (std::vector<std::string>{"0+", "0-", "1+"}));

    // With allowSwitchOff set, a click may turn off the last toggle that is on, leaving the group
    // with none.
    group.allowSwitchOff = true;
    EXPECT_TRUE(toggles[2]->Click());
    EXPECT_FALSE(group.AnyTogglesOn());
    toggles[2]->interactable = false;
    EXPECT_FALSE(toggles[2]->Click());
    EXPECT_FALSE(toggles[2]->isOn());
}

TEST_F(UiTest, ContentSetsFieldsAndWiresPersistentCalls) {
    // A receiver with registered methods the content calls by name.
    struct Menu : Component {
        // Records the calls in order with their arguments, so one comparison at the end covers
        // which methods ran, how often and with what.
        std::vector<std::string> calls;
        void OnPlay() { calls.push_back("OnPlay"); }
        void SetMode(int m) { calls.push_back("SetMode " + std::to_string(m)); }
        void OnVolume(float v) { calls.push_back("OnVolume " + std::to_string(static_cast<int>(v * 10))); }
    };
    // Menu exists only in this test, so it needs a world with its own registration. The names
    // given to Method are the ones the content's "method" entries refer to.
    testsupport::TestWorld world([](TypeRegistry& reg) {
        RegisterUi(reg);
        reg.Component<Menu>("Menu");
        reg.Method<&Menu::OnPlay>("OnPlay");
        reg.Method<&Menu::SetMode>("SetMode");
        reg.Method<&Menu::OnVolume>("OnVolume");
    });
    // The values cover both colour notations and go out of range on purpose: fillAmount 2 and
    // slider value 3 must both end at 1.
    world.Content().AddScene("Lobby", nlohmann::json::parse(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Menu"}], "children": [
            {"name": "Play", "components": [
                {"type": "Text", "text": "<b>Play</b>", "color": "#FF000080", "fontSize": 30},
                {"type": "Image", "color": [0, 0.5, 1, 1], "sprite": "UI/Play", "fillAmount": 2},
                {"type": "Button", "onClick": [{"target": "Canvas", "method": "OnPlay"},
                                               {"target": "Canvas", "method": "SetMode", "argument": 2}]}]},
            {"name": "Volume", "components": [
                {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 3,
                 "onValueChanged": [{"target": "Canvas", "method": "OnVolume"}]}]}]}]})"));
    Context& ctx = world.AddContext();
    ASSERT_TRUE(ctx.LoadSceneNow("Lobby"));
    GameObject* play = ctx.Find("Play");
    ASSERT_NE(play, nullptr);
    auto* text = play->GetComponent<Text>();
    EXPECT_EQ(text->VisibleText(), "Play");
    EXPECT_EQ(text->color.ToHex(), "#FF000080");
    auto* image = play->GetComponent<Image>();
    EXPECT_EQ(image->sprite.name, "UI/Play");
    EXPECT_EQ(image->color, (Color{0, 0.5f, 1, 1}));
    EXPECT_EQ(image->fillAmount(), 1.0f);
    auto* slider = ctx.Find("Volume")->GetComponent<Slider>();
    EXPECT_EQ(slider->value(), 1.0f);  // brought into range at creation

    play->GetComponent<Button>()->onClick.RemoveAllListeners();  // content calls stay
    play->GetComponent<Button>()->Click();
    // The content gives OnVolume no argument, so it receives the event's own value, 0.5, logged as
    // 5. A single OnVolume entry in the list also shows that bringing 3 down to 1 at load called
    // nothing.
    slider->SetValue(0.5f);
    auto& calls = ctx.Find("Canvas")->GetComponent<Menu>()->calls;
    EXPECT_EQ(calls, (std::vector<std::string>{"OnPlay", "SetMode 2", "OnVolume 5"}));
}

TEST_F(UiTest, ColourFieldsRefuseBadValues) {
    LoadContext lc;
    Color c;
    // Read() returns an error text, and an empty one means success. Refused are a colour name, a
    // wrong digit count, non-hex digits, components above 1, too few components and a bare number.
    for (const char* bad : {R"("red")", R"("#12345")", R"("#GG0000")", R"([255, 0, 0])", R"([1, 0])", "3"})
        EXPECT_FALSE(FieldCodec<Color>::Read(nlohmann::json::parse(bad), c, lc).empty()) << bad;
    EXPECT_TRUE(FieldCodec<Color>::Read(nlohmann::json::parse(R"("#ecb72aff")"), c, lc).empty());
    EXPECT_EQ(c.ToHex(), "#ECB72AFF");
}

// --- Rich text ------------------------------------------------------------------------------

TEST(RichTextTest, EscapedNamesRenderLiterally) {
    // The names include complete tags, stray closing tags, bare brackets, multi-byte text and text
    // that already looks escaped. For "a&lt;b" to come back as typed, the ampersand itself must be
    // escaped, or it would be shown as "a<b".
    const std::string names[] = {
        "<color=red>x</color>",
        "</color><size=200>BIG",
        "<b><i>",
        "a&lt;b",
        "Tom & Jerry",
        "&amp;",
        "<<>>",
        "\xE7\x8E\xA9\xE5\xAE\xB6<b>",
        "",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string escaped = EscapeRichText(name);
        EXPECT_EQ(PlainText(escaped), name);
        // Spliced into a kill-feed line, the name stays inside its colour and adds no markup.
        std::string line = "<color=#ECB72AFF>" + escaped + "(You)</color><color=#FF0000FF> killed</color>";
        EXPECT_TRUE(IsWellFormedRichText(line));
        auto runs = ParseRichText(line);
        // Exactly two runs, one per colour tag: a name that still worked as markup would split the
        // first run or end its colour early. The empty name passes too, because "(You)" keeps that
        // run non-empty.
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].text, name + "(You)");
        EXPECT_EQ(runs[0].color, Color::FromHex("#ECB72AFF"));
        EXPECT_FALSE(runs[0].bold);
        EXPECT_EQ(runs[0].size, 0);
    }
}

TEST(RichTextTest, ParsesKnownPairedTagsAndShowsTheRestLiterally) {
    struct Case {
        std::string in, plain;
        bool wellFormed;
    };
    // A tag counts as markup only when it is known, has a valid value and is properly paired. In
    // the crossing case </b> arrives while <i> is innermost and stays text, </i> then closes <i>,
    // and the <b> left open becomes text as well: "<b>x</b>".
    const Case cases[] = {
        {"<b>bold</b> and <i>it</i>", "bold and it", true},
        {"<size=20><color=#00FF00>g</color></size>", "g", true},
        {"<color=\"red\">r</color>", "r", true},
        {"<color=Red>r</color>", "r", true},  // colour names in any case
        {"I <3 you", "I <3 you", true},
        {"<u>x</u>", "<u>x</u>", true},                       // unknown tags are text
        {"<b>open", "<b>open", false},                        // never closed
        {"close</b>", "close</b>", false},                    // nothing to close
        {"<b><i>x</b></i>", "<b>x</b>", false},               // crossing: </b> stays literal
        {"<size=big>x</size>", "<size=big>x</size>", false},  // bad value
        {"<color=#12>x</color>", "<color=#12>x</color>", false},
        {"a &lt;b&gt; &amp; &nbsp;", "a <b> & &nbsp;", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(PlainText(c.in), c.plain);
        std::string error;
        EXPECT_EQ(IsWellFormedRichText(c.in, &error), c.wellFormed) << error;
        // The error text must be filled exactly when the input is malformed, so callers can rely
        // on either signal.
        EXPECT_EQ(error.empty(), c.wellFormed);
    }
    // Nested tags add up: "a" is plain, "b" is bold, and "c" is bold with size 9, one run for each
    // change of style.
    auto runs = ParseRichText("a<b>b<size=9>c</size></b>");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[2].size, 9);
    EXPECT_TRUE(runs[2].bold);
}

}  // namespace
