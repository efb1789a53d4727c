// The in-match HUD built from the game's own HUD template: its starting state, shows and hides
// that act only on a change (with the host item codes of the result and pause panels), the
// vest and helmet labels, the ping label, the counters, the result name line and the guards
// against bad indices and absent controllers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/host/HostBridge.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/RichText.h"
#include "game/GameTypes.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "game/ui/hud/SoundDirHide.h"
#include "game/ui/hud/UiController.h"
#include "tests/game/ui/hud/HudOnlyContent.h"
#include "tests/support/TestWorld.h"

namespace {

using game::GameOnThePadPanel;

using uitest::HudOnlyContent;

// One context showing the game's HUD template.
struct HudWorld {
    // The language is stored before the scene loads, so anything that reads it while the scene
    // starts already finds it. The body uses EXPECT because Google Test's ASSERT macros return
    // from the function and cannot be used in a constructor, so a failed load is recorded and
    // construction goes on.
    explicit HudWorld(const std::string& language = "English")
        : world(game::RegisterGameTypes, HudOnlyContent()), ctx(world.AddContext()) {
        ctx.Log().SetCapture(true);
        // The sink holds this object's address, so a HudWorld must stay where it was built and
        // must not be copied or moved. nlohmann's parse throws on text that is not JSON, so a
        // malformed trace line also fails the test.
        ctx.Trace().SetSink(
            [this](const std::string& line) { trace.push_back(nlohmann::json::parse(line)); });
        engine::PlayerPrefs::SetString(game::PrefKeys::LanguageType, language);
        EXPECT_TRUE(ctx.LoadSceneNow("HudOnly"));
        // One step runs before the HUD is looked up, so a test starts from the state after the
        // scene's first frame.
        world.Step();
        hud = GameOnThePadPanel::Instance().Get();
        EXPECT_NE(hud, nullptr);
        // Host calls made while the scene loaded are dropped here, so the codes a test reads come
        // from its own actions.
        engine::HostBridge::Of(ctx).ClearCalls();
    }
    // Codes come back in the order they were sent, repeats included. That lets a test tell one
    // send from two, as in {12} against {12, 12}.
    std::vector<int> ItemCodes() const {
        std::vector<int> codes;
        for (const engine::HostCall& call : engine::HostBridge::Of(ctx).Calls())
            if (call.kind == engine::HostCall::Kind::Item) codes.push_back(call.first);
        return codes;
    }
    // An event without a "kind" gets the default "" and is passed over. The result is a copy, so
    // it stays valid if the trace is cleared or grows afterwards.
    std::vector<nlohmann::json> HudEvents() const {
        std::vector<nlohmann::json> out;
        for (const auto& e : trace)
            if (e.value("kind", "") == "hud") out.push_back(e);
        return out;
    }
    // Matches any part of a warning's text. It depends on the log capture switched on in the
    // constructor, and the captured lines are not cleared between checks, so a match may come from
    // an earlier step of the same test.
    bool Warned(const std::string& part) const {
        for (const engine::LogLine& line : ctx.Log().Captured())
            if (line.level == engine::LogLevel::Warning && line.text.find(part) != std::string::npos)
                return true;
        return false;
    }
    // Must be declared before ctx: members are initialised in declaration order, and ctx is bound
    // to a context that this world creates.
    testsupport::TestWorld world;
    engine::Context& ctx;
    // Every trace event parsed so far, HUD or not. A test clears it when it wants to count from a
    // certain point.
    std::vector<nlohmann::json> trace;
    GameOnThePadPanel* hud = nullptr;
};

// For references to components; the overload below takes references to game objects. Both read the
// object's own switch, not its ancestors', so a widget under a hidden parent can still count as
// shown.
template <class W>
bool Shown(const engine::Ref<W>& widget) {
    return widget->gameObject().activeSelf();
}
bool Shown(const engine::Ref<engine::GameObject>& object) {
    return object->activeSelf();
}
// The notices and the kill line sit inside a box, the label's parent, which is switched as well as
// the label. Checking the label alone would miss an empty box left on screen.
bool ParentShown(const engine::Ref<engine::Text>& text) {
    return text->transform().parent()->gameObject().activeSelf();
}

TEST(GameOnThePadPanel, StartsWithOnlyTheWaitingCountdownShown) {
    HudWorld w;
    GameOnThePadPanel& hud = *w.hud;
    EXPECT_TRUE(Shown(hud.waitTime));
    EXPECT_TRUE(Shown(hud.waitTimeCount));
    // The widgets are checked in groups of one reference type, because a braced list in a
    // range-for needs elements of a single type. Pointers to the fields avoid copying the
    // references.
    for (const auto* object : {&hud.aim, &hud.playerPanel, &hud.deathPanel, &hud.aimPanel, &hud.gliderPanel,
                               &hud.drivePanel, &hud.bigMap, &hud.pausePanel})
        EXPECT_FALSE(Shown(*object)) << (*object)->name();
    for (const auto* button : {&hud.leaveButton, &hud.pickButton, &hud.driveButton, &hud.tankFireButton})
        EXPECT_FALSE(Shown(*button)) << (*button)->name();
    for (const auto* image : {&hud.medicalColdIma, &hud.tankFireColdIma, &hud.fireColdIma, &hud.leftHurt,
                              &hud.rightHurt, &hud.upHurt, &hud.downHurt, &hud.inPosion})
        EXPECT_FALSE(Shown(*image)) << (*image)->name();
    for (const auto* notice : {&hud.headShot, &hud.poisonText, &hud.paradropText, &hud.bombText}) {
        EXPECT_FALSE(Shown(*notice)) << (*notice)->name();
        EXPECT_FALSE(ParentShown(*notice)) << (*notice)->name();
    }
    EXPECT_FALSE(Shown(hud.dangerous));
    EXPECT_EQ(hud.killReport->text, "");
    // The kill line rests differently from the notices above: its text is empty and its box is
    // hidden.
    EXPECT_FALSE(ParentShown(hud.killReport));
    // Nothing else of the HUD is switched: the canvas, the minimap and the counters stay.
    EXPECT_TRUE(hud.gameObject().activeInHierarchy());
    EXPECT_TRUE(Shown(hud.miniMap));
    // Checked through the whole hierarchy, so a hidden ancestor of the counter would fail the test
    // too, which the object's own switch would not reveal.
    EXPECT_TRUE(hud.aliveText->gameObject().activeInHierarchy());
    // upPos and rightPos record where the crosshair arms rest, so before any spread they must
    // equal the arms' current positions.
    EXPECT_EQ(hud.upPos, hud.up->transform().position());
    EXPECT_EQ(hud.rightPos, hud.right->transform().position());
    EXPECT_TRUE(w.ItemCodes().empty());
}

TEST(GameOnThePadPanel, ShowsAndHidesActOnlyOnAChange) {
    HudWorld w;
    GameOnThePadPanel& hud = *w.hud;
    using Op = void (GameOnThePadPanel::*)();
    // Pairs a show and a hide with the object they switch. The plain GameObject pointer lets
    // panels, buttons and images share one table.
    struct Case {
        Op on, off;
        engine::GameObject* object;
    };
    const Case cases[] = {
        {&GameOnThePadPanel::SetplayerPanelOn, &GameOnThePadPanel::SetplayerPanelOff, hud.playerPanel.Get()},
        {&GameOnThePadPanel::SetGliderPanelOn, &GameOnThePadPanel::SetGliderPanelOff, hud.gliderPanel.Get()},
        {&GameOnThePadPanel::SetDrivePanelOn, &GameOnThePadPanel::SetDrivePanelOff, hud.drivePanel.Get()},
        {&GameOnThePadPanel::SetDriveButtonOn, &GameOnThePadPanel::SetDriveButtonOff,
         &hud.driveButton->gameObject()},
        {&GameOnThePadPanel::SetLeaveButtonOn, &GameOnThePadPanel::SetLeaveButtonOff,
         &hud.leaveButton->gameObject()},
        {&GameOnThePadPanel::SetPickButtonOn, &GameOnThePadPanel::SetPickButtonOff,
         &hud.pickButton->gameObject()},
        {&GameOnThePadPanel::SetLookAroundOn, &GameOnThePadPanel::SetLookAroundOff, hud.lookAround.Get()},
        {&GameOnThePadPanel::SetTankFireButtonOn, &GameOnThePadPanel::SetTankFireButtonOff,
         &hud.tankFireButton->gameObject()},
        {&GameOnThePadPanel::SetMedicalColdImageOn, &GameOnThePadPanel::SetMedicalColdImageOff,
         &hud.medicalColdIma->gameObject()},
        {&GameOnThePadPanel::SetTankFireColdOn, &GameOnThePadPanel::SetTankFireColdOff,
         &hud.tankFireColdIma->gameObject()},
        {&GameOnThePadPanel::SetFireColdOn, &GameOnThePadPanel::SetFireColdOff,
         &hud.fireColdIma->gameObject()},
        {&GameOnThePadPanel::SetAimOn, &GameOnThePadPanel::SetAimOff, hud.aim.Get()},
        {&GameOnThePadPanel::SetPausePanelOn, &GameOnThePadPanel::SetPausePanelOff, hud.pausePanel.Get()},
    };
    // The first hide also gives every row the same starting point, whatever state its widget had
    // before. The repeated show checks that a second call leaves the widget on.
    for (const Case& c : cases) {
        const std::string name = c.object->name();
        (hud.*c.off)();  // hiding a hidden widget changes nothing
        EXPECT_FALSE(c.object->activeSelf()) << name;
        (hud.*c.on)();
        (hud.*c.on)();
        EXPECT_TRUE(c.object->activeSelf()) << name;
        (hud.*c.off)();
        EXPECT_FALSE(c.object->activeSelf()) << name;
    }
    // Only the pause panel's show told the host anything, once.
    EXPECT_EQ(w.ItemCodes(), std::vector<int>{12});

    // Kept out of the table because the two maps trade places: showing the big one hides the
    // minimap, and hiding it brings the minimap back.
    hud.SetBigMapOn();
    hud.SetBigMapOn();
    EXPECT_TRUE(Shown(hud.bigMap));
    EXPECT_FALSE(Shown(hud.miniMap));
    hud.SetBigMapOff();
    EXPECT_FALSE(Shown(hud.bigMap));
    EXPECT_TRUE(Shown(hud.miniMap));

    // A single call must hide both the caption and its count.
    hud.SetWaitTimeOff();
    EXPECT_FALSE(Shown(hud.waitTime));
    EXPECT_FALSE(Shown(hud.waitTimeCount));
}

TEST(GameOnThePadPanel, ItemCodesGoOutOncePerHiddenToShownChange) {
    HudWorld w;
    GameOnThePadPanel& hud = *w.hud;
    // The second call finds the panel already shown, so it sends no further code.
    hud.SetDeathpanel();
    hud.SetDeathpanel();
    EXPECT_TRUE(Shown(hud.deathPanel));
    EXPECT_EQ(w.ItemCodes(), std::vector<int>{8});  // MissionCompleteScene once

    engine::HostBridge::Of(w.ctx).ClearCalls();
    // Of the five calls, the first and the last turn a hidden panel into a shown one and send 12.
    // The repeated show sends nothing, and neither do the two hides.
    hud.SetPausePanelOn();
    hud.SetPausePanelOn();
    hud.SetPausePanelOff();
    hud.SetPausePanelOff();
    hud.SetPausePanelOn();
    EXPECT_EQ(w.ItemCodes(), (std::vector<int>{12, 12}));  // PauseBtn at each opening

    engine::HostBridge::Of(w.ctx).ClearCalls();
    // Unlike the panels, this call has no shown state to compare with, so two calls send two
    // codes.
    hud.SuspendMorebn();
    hud.SuspendMorebn();
    EXPECT_EQ(w.ItemCodes(), (std::vector<int>{9, 9}));  // a button press, every time
}

TEST(GameOnThePadPanel, WithoutWidgetsEveryOperationDoesNothing) {
    // Gameplay code runs in tests and scenes that build no HUD tree.
    testsupport::TestWorld world(game::RegisterGameTypes);
    engine::Context& ctx = world.AddContext();
    ctx.Log().SetCapture(true);
    // The component is added on its own, so none of its widget references is set. The calls below
    // must each cope with that.
    auto& hud = ctx.CreateGameObject("Hud").AddComponent<GameOnThePadPanel>();
    // The instance is registered as soon as the component is added; no step is needed first.
    EXPECT_EQ(GameOnThePadPanel::Instance().Get(), &hud);
    hud.SetDeathpanel();
    hud.SetPausePanelOn();
    hud.SetplayerPanelOn();
    hud.SetAliveText("99");
    hud.SetWaitTimeCount("0:29");
    hud.SetPingText(40);
    hud.SetArHpText("50", 100);
    hud.SetWeapon01Image(3);
    hud.EndPlayerName("Winner");
    hud.SetKillReport("A", "B", 0);
    hud.AutoFire();
    // 90 steps are 3 s at 30 steps a second. That is longer than the kill line's 2 s timer, so a
    // hide started by SetKillReport would also come due with no widgets there.
    world.Step(90);
    // The result and pause panels send codes 8 and 12 when they appear. With no panel to show,
    // neither code may go out.
    EXPECT_TRUE(engine::HostBridge::Of(ctx).Calls().empty());
}

TEST(GameOnThePadPanel, VestAndHelmetLabelsAndIcons) {
    HudWorld w;
    GameOnThePadPanel& hud = *w.hud;
    // Copies of the worn icons at entries 3 and 10 of the icon table. Entries 28 and 29 are the
    // empty ones the slots expect after a "0".
    const engine::Sprite fullVest = hud.Weapons[3];
    const engine::Sprite fullHelmet = hud.Weapons[10];
    // One call and what it must leave behind: the label's text, whether the label is enabled, and
    // the whole number of points stored. 37.5 is stored as 38 and 0.25 as 1; cutting off the
    // fraction would give 37 and 0, and that 0 would pass for nothing worn.
    struct Case {
        const char* value;
        float max;
        const char* label;
        bool enabled;
        int whole;
    };
    // Applied in order, to both the vest and the helmet.
    const Case cases[] = {
        {"0", 100, "0/100", false, 0},         // empty: icon switches, label off
        {"50", 100, "50/100", true, 50},       // label back on, icon left as it was
        {"75", 100.5f, "75/100.5", true, 75},  // the maximum in its shortest form
        {"37.5", 100, "37.5/100", true, 38},   // not whole: read as a number, never a failure
        {"0.25", 100, "0.25/100", true, 1},    // a fraction left still counts as worn
        {"-3", 100, "-3/100", false, -3},
    };
    // Describes the vest or the helmet, so one loop can test both. The setters also have a form
    // that takes an object; the type of the set member selects the two-argument one. The whole
    // member is a pointer so that each check reads the value as it is after the call.
    struct Slot {
        void (GameOnThePadPanel::*set)(const std::string&, float);
        engine::Ref<engine::Text> label;
        engine::Ref<engine::Image> icon;
        const int* whole;
        engine::Sprite full, empty;
    };
    const Slot slots[] = {
        {&GameOnThePadPanel::SetArHpText, hud.arHp, hud.armourImage, &hud.tempArmourHP, fullVest,
         hud.Weapons[28]},
        {&GameOnThePadPanel::SetHeartHPText, hud.heartHPText, hud.heartImage, &hud.tempHeartHP, fullHelmet,
         hud.Weapons[29]},
    };
    for (const Slot& s : slots) {
        // Starting from the worn icon makes the switch visible: the first case, "0", has to
        // replace it with the empty one.
        s.icon->sprite = s.full;
        for (const Case& c : cases) {
            (hud.*s.set)(c.value, c.max);
            EXPECT_EQ(s.label->text, c.label) << c.value;
            EXPECT_EQ(s.label->enabled(), c.enabled) << c.value;
            EXPECT_EQ(*s.whole, c.whole) << c.value;
            // Depends on the order of the cases. "0" comes first, so the empty icon is expected
            // from the first row to the last.
            EXPECT_EQ(s.icon->sprite, s.empty) << c.value;  // switched by "0", never switched back
        }
        // Text that is no number is refused and changes nothing.
        (hud.*s.set)("50", 100);
        // Covers empty text, a word, the two non-finite spellings, a number too large to
        // represent, and digits followed by other text. The valid "50" set just before is what
        // must survive each of them.
        for (const char* bad : {"", "abc", "nan", "inf", "1e999", "12kg"}) {
            (hud.*s.set)(bad, 100);
            EXPECT_EQ(s.label->text, "50/100") << bad;
            EXPECT_EQ(*s.whole, 50) << bad;
        }
    }
    EXPECT_TRUE(w.Warned("is not a number of points"));

    // The object forms show the worn item only above 0.
    engine::GameObject& vest = w.ctx.CreateGameObject("Vest");
    // "0" hides the object and "12.5" shows it again, so a fractional amount above 0 counts as
    // worn here as well.
    hud.SetArHpText("0", 100, &vest);
    EXPECT_FALSE(vest.activeSelf());
    hud.SetArHpText("12.5", 100, &vest);
    EXPECT_TRUE(vest.activeSelf());
    engine::GameObject& helmet = w.ctx.CreateGameObject("Helmet");
    hud.SetHeartHPText("0", 100, &helmet);
    EXPECT_FALSE(helmet.activeSelf());
    // A null object is accepted: there is nothing to switch, but the label is still updated.
    hud.SetHeartHPText("80", 100, nullptr);
    EXPECT_EQ(hud.heartHPText->text, "80/100");
}

TEST(GameOnThePadPanel, IconIndicesOutsideTheTableDoNothing) {
    HudWorld w;
    GameOnThePadPanel& hud = *w.hud;
    // 0 and 29 are the first and last entries of the 30-icon table, so both ends must be accepted.
    hud.SetWeapon01Image(5);
    hud.SetWeapon02Image(29);
    hud.SetWeapon03Image(0);
    EXPECT_EQ(hud.weapon01->sprite, hud.Weapons[5]);
    EXPECT_EQ(hud.weapon02->sprite, hud.Weapons[29]);
    EXPECT_EQ(hud.weapon03->sprite, hud.Weapons[0]);
    // -1 and 30 lie just beyond the two ends. Each image must keep the sprite it was given above.
    for (int bad : {-1, 30, 1000}) {
        hud.SetWeapon01Image(bad);
        hud.SetWeapon02Image(bad);
        hud.SetWeapon03Image(bad);
    }
    EXPECT_EQ(hud.weapon01->sprite, hud.Weapons[5]);
    EXPECT_EQ(hud.weapon02->sprite, hud.Weapons[29]);
    EXPECT_EQ(hud.weapon03->sprite, hud.Weapons[0]);
    EXPECT_TRUE(w.Warned("outside the 30 icons"));

    // A scene whose icon table lacks the empty-vest entry keeps the vest icon.
    hud.Weapons.resize(10);
    // With ten entries left, index 28 for the empty vest is out of range. A named sprite is set
    // first so that any change would show. The label is still written, because the missing icon
    // does not stop the rest of the call.
    hud.armourImage->sprite = engine::Sprite{"UI/Icons/Vest2"};
    hud.SetArHpText("0", 100);
    EXPECT_EQ(hud.armourImage->sprite.name, "UI/Icons/Vest2");
    EXPECT_EQ(hud.arHp->text, "0/100");
}

TEST(GameOnThePadPanel, PingText) {
    HudWorld w;
    GameOnThePadPanel& hud = *w.hud;
    // Only -1 blanks the label. -2 is printed like any other number, so the test is for that one
    // value and not for negatives in general.
    const std::pair<int, const char*> cases[] = {
        {57, "ping:57"}, {0, "ping:0"}, {-1, ""}, {-2, "ping:-2"}, {999, "ping:999"}};
    for (const auto& [value, text] : cases) {
        hud.SetPingText(value);
        EXPECT_EQ(hud.pingText->text, text) << value;
    }
    // A scene without a ping label: nothing happens.
    hud.pingText->text = "kept";
    // Keeps a second reference to the label, so its text can still be read after the HUD's own
    // reference has been reset.
    engine::Ref<engine::Text> label = hud.pingText;
    hud.pingText.Reset();
    hud.SetPingText(12);
    EXPECT_EQ(label->text, "kept");
}

TEST(GameOnThePadPanel, CountersAreWhiteRichTextAndTracedOnChange) {
    HudWorld w;
    GameOnThePadPanel& hud = *w.hud;
    hud.SetAliveText("57");
    hud.SetKillText("3");
    EXPECT_EQ(hud.aliveText->text, "<color=#FFFFFF>57</color>");
    EXPECT_EQ(hud.killText->text, "<color=#FFFFFF>3</color>");
    // The raw text carries the colour tags; VisibleText gives what a player reads, without them.
    EXPECT_EQ(hud.aliveText->VisibleText(), "57");
    const std::vector<engine::RichTextRun> runs = engine::ParseRichText(hud.killText->text);
    // ASSERT rather than EXPECT, because the next line indexes the list and must not run if it is
    // empty.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].color, engine::Color::white());

    // Markup in a counter's text stays literal.
    hud.SetKillText("<b>9</b>");
    // The tags have to appear as characters. If they were taken as markup, the visible text would
    // be just "9".
    EXPECT_EQ(hud.killText->VisibleText(), "<b>9</b>");

    // Counters and the countdown are traced when what they show changes, not on every call.
    w.trace.clear();
    // Five calls give three events: "56", "0:12" and "LOADING...". The two repeats leave the
    // display as it was and add nothing.
    hud.SetAliveText("56");
    hud.SetAliveText("56");
    hud.SetWaitTimeCount("0:12");
    hud.SetWaitTimeCount("0:12");
    hud.SetWaitTimeCount("LOADING...");
    const std::vector<nlohmann::json> events = w.HudEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["widget"], "aliveText");
    EXPECT_EQ(events[0]["text"], "56");
    EXPECT_EQ(events[1]["widget"], "waitTimeCount");
    EXPECT_EQ(events[1]["text"], "0:12");
    EXPECT_EQ(events[2]["text"], "LOADING...");
    EXPECT_EQ(hud.waitTimeCount->text, "LOADING...");
}

TEST(GameOnThePadPanel, ResultNameLine) {
    // The killer argument is either a name or one of the exact, case-sensitive markers "Winner"
    // and "Other", which select a fixed line with no names. That is why "winner" in the last row
    // is treated as somebody's name.
    struct Case {
        const char* language;
        const char* killer;
        const char* line;
    };
    // For a real name the local player comes first in both wordings. English needs three coloured
    // runs: player, verb, killer. Chinese needs a fourth, because part of its verb follows the
    // killer's name.
    const Case cases[] = {
        {"English", "Winner", "<color=#ECB72AFF>Winner!</color>"},
        {"English", "Other", "<color=#00B72AFF>You were eliminated</color>"},
        {"English", "Bot7",
         "<color=#ECB72AFF>Ann(You)</color><color=#FF0000FF> kill by </color><color=#00B72AFF>Bot7</color>"},
        {"Japanese", "Bot7",  // every language but Chinese uses the English wording
         "<color=#ECB72AFF>Ann(You)</color><color=#FF0000FF> kill by </color><color=#00B72AFF>Bot7</color>"},
        {"Chinese", "Bot7",
         "<color=#ECB72AFF>Ann(你)</color><color=#FF0000FF>被</color><color=#00B72AFF>Bot7</color>"
         "<color=#FF0000FF>杀死</color>"},
        {"English", "",  // no killer named: the name adds nothing
         "<color=#ECB72AFF>Ann(You)</color><color=#FF0000FF> kill by </color><color=#00B72AFF></color>"},
        {"English", "winner",  // only the exact markers are markers
         "<color=#ECB72AFF>Ann(You)</color><color=#FF0000FF> kill by "
         "</color><color=#00B72AFF>winner</color>"},
    };
    for (const Case& c : cases) {
        // Each case builds a fresh world, since the language is handed over before the scene
        // loads. The player's name can be set afterwards because EndPlayerName is called later.
        HudWorld w(c.language);
        engine::PlayerPrefs::SetString(game::PrefKeys::PlayerName, "Ann");
        w.hud->EndPlayerName(c.killer);
        EXPECT_EQ(w.hud->playerNameText->text, c.line) << c.language << " / " << c.killer;
        EXPECT_TRUE(engine::IsWellFormedRichText(w.hud->playerNameText->text)) << c.killer;
    }
}

TEST(GameOnThePadPanel, NamesInTheResultLineCannotRestyleIt) {
    HudWorld w;
    // The names hold closing as well as opening tags. Inserted raw, a closing colour tag would end
    // the line's own colour early, and the rest could hide or enlarge the text.
    const std::string killer = "<color=#00000000>x</color><size=200>BIG</size></color><b>";
    const std::string player = "Me</color><i>";
    engine::PlayerPrefs::SetString(game::PrefKeys::PlayerName, player);
    w.hud->EndPlayerName(killer);
    const std::string& line = w.hud->playerNameText->text;
    EXPECT_TRUE(engine::IsWellFormedRichText(line));
    EXPECT_EQ(engine::PlainText(line), player + "(You) kill by " + killer);  // read exactly as given
    // The styles are the line's own three runs and nothing else.
    const std::vector<engine::RichTextRun> runs = engine::ParseRichText(line);
    // Two names and the verb between them make three runs. A tag taken from a name would split a
    // run or add one.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, player + "(You)");
    EXPECT_EQ(runs[2].text, killer);
    for (const engine::RichTextRun& run : runs) {
        EXPECT_FALSE(run.bold);
        EXPECT_FALSE(run.italic);
        // The killer's name asks for size 200, so a leaked size tag would show up here as
        // something other than 0.
        EXPECT_EQ(run.size, 0);
        EXPECT_TRUE(run.color.has_value());
    }
    // The killer's run keeps the line's green and not the fully transparent colour written in the
    // name.
    EXPECT_EQ(runs[2].color, engine::Color::FromHex("#00B72AFF"));
}

TEST(GameOnThePadPanel, KillFeedLineAndBombNoticeHideOnTheirTimers) {
    HudWorld w;
    GameOnThePadPanel& hud = *w.hud;
    // The type says which side is the local player: 0 neither, 1 the killer, 2 the victim. "(You)"
    // follows the matching name.
    struct Case {
        int type;
        const char* visible;
    };
    const Case cases[] = {
        {0, "<b>Bot</b> killed Ann "},  // names stay literal
        {1, "<b>Bot</b> (You) killed Ann "},
        {2, "<b>Bot</b> killed Ann (You) "},
    };
    for (const Case& c : cases) {
        hud.SetKillReport("<b>Bot</b>", "Ann", c.type);
        EXPECT_EQ(hud.killReport->VisibleText(), c.visible) << c.type;
        EXPECT_TRUE(engine::IsWellFormedRichText(hud.killReport->text)) << c.type;
    }
    // Reads the line left by the last case, type 2. Its middle run, between the two names, is the
    // red one.
    const std::vector<engine::RichTextRun> runs = engine::ParseRichText(hud.killReport->text);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].color, engine::Color::red());
    hud.SetKillReport("X", "Y", 3);  // an unknown type keeps the line and shows the box again
    EXPECT_EQ(hud.killReport->VisibleText(), "<b>Bot</b> killed Ann (You) ");
    EXPECT_TRUE(ParentShown(hud.killReport));
    // 66 steps are 2.2 s. The reports above were all made without a step between them, so their
    // timers started at the same moment.
    w.world.Step(66);  // past seeTime
    EXPECT_EQ(hud.killReport->text, "");
    EXPECT_FALSE(ParentShown(hud.killReport));

    hud.SetBombTextOn();
    EXPECT_TRUE(Shown(hud.bombText));
    EXPECT_TRUE(ParentShown(hud.bombText));
    w.world.Step(150);    // 5 s
    hud.SetBombTextOn();  // a second call does not extend the first
    // 150 and 160 steps add up to 310, which is 10.3 s after the first call but only 5.3 s after
    // the second.
    w.world.Step(160);    // 10.3 s after the first call
    EXPECT_FALSE(Shown(hud.bombText));
    EXPECT_FALSE(ParentShown(hud.bombText));
}

// Timed notices, arrows and the head-shot notice go at their earliest pending hide; each
// appearance and disappearance is traced once.
TEST(GameOnThePadPanel, TimedFeedbackHidesAtTheEarliestPendingTime) {
    HudWorld w;
    GameOnThePadPanel& hud = *w.hud;
    // Turns seconds into steps at 30 a second. Rounding matters because a product such as 1.9 * 30
    // may land just under a whole number, and cutting it off would lose a step.
    auto seconds = [&](double s) { w.world.Step(static_cast<int>(std::lround(s * 30))); };
    // Lists a widget's appearances and disappearances in order. Events that report a text and
    // carry no "shown" are skipped.
    auto traced = [&](const std::string& widget) {
        std::vector<bool> shown;
        for (const auto& e : w.HudEvents())
            if (e["widget"] == widget && e.contains("shown")) shown.push_back(e["shown"].get<bool>());
        return shown;
    };

    // Calls at 0 s and 3 s. The notice is still up at 4.9 s and gone at 5.1 s; had the second call
    // restarted the 5 s wait, it would have stayed until 8 s.
    hud.SetPoisonTextOn();
    seconds(3);
    hud.SetPoisonTextOn();
    EXPECT_TRUE(Shown(hud.poisonText));
    seconds(1.9);
    EXPECT_TRUE(Shown(hud.poisonText));
    seconds(0.2);  // 5.1 s after the first call
    EXPECT_FALSE(Shown(hud.poisonText));
    EXPECT_FALSE(ParentShown(hud.poisonText));
    EXPECT_EQ(traced("poisonText"), (std::vector<bool>{true, false}));

    // The second kill line is cleared by the first line's timer, 0.5 s after it appeared.
    hud.SetKillReport("A", "B", 0);
    seconds(1.5);
    // Replaces the text while the box is already up, so no second appearance is traced. The new
    // line is there at 1.9 s and cleared by 2.1 s.
    hud.SetKillReport("C", "D", 0);
    seconds(0.4);
    EXPECT_EQ(hud.killReport->VisibleText(), "C killed D ");
    seconds(0.2);
    EXPECT_EQ(hud.killReport->text, "");
    EXPECT_EQ(traced("killReport"), (std::vector<bool>{true, false}));

    // An arrow stays 0.5 s after the first hit of a burst; a later hit shows it again.
    hud.SetLeftHurtOn();
    // Hits at 0 s and 0.3 s: at 0.6 s the arrow is hidden, although the second hit is only 0.3 s
    // old.
    seconds(0.3);
    hud.SetLeftHurtOn();
    seconds(0.3);
    EXPECT_FALSE(Shown(hud.leftHurt));
    hud.SetLeftHurtOn();
    EXPECT_TRUE(Shown(hud.leftHurt));
    EXPECT_FALSE(Shown(hud.rightHurt));
    EXPECT_EQ(traced("leftHurt"), (std::vector<bool>{true, false, true}));

    // Hidden 2.1 s after the first call, although just 1.1 s have passed since the second.
    hud.SetHeadShotText();
    seconds(1);
    hud.SetHeadShotText();
    seconds(1.1);
    EXPECT_FALSE(Shown(hud.headShot));
    EXPECT_EQ(traced("headShot"), (std::vector<bool>{true, false}));

    hud.SetParadropTextOn();
    seconds(5.1);
    EXPECT_FALSE(Shown(hud.paradropText));
}

TEST(GameOnThePadPanel, ScopeOverlayAndMagnificationLabels) {
    HudWorld w;
    GameOnThePadPanel& hud = *w.hud;
    // The label for slot 1. at() throws on a missing entry instead of reading past the end of the
    // list.
    engine::Text& second = *hud.aimLevel.at(1);
    // The second argument indexes the magnification table (3 gives "x8", 0 gives "x2") and the
    // third switches the label's box. The text is written even when the box is being hidden.
    hud.SetAimLevelText(1, 3, true);
    EXPECT_EQ(second.text, "x8");
    EXPECT_TRUE(second.transform().parent()->gameObject().activeSelf());
    hud.SetAimLevelText(1, 0, false);
    EXPECT_EQ(second.text, "x2");
    EXPECT_FALSE(second.transform().parent()->gameObject().activeSelf());
    // Outside the labels or the table: nothing changes.
    for (auto [slot, level] : {std::pair{2, 1}, {-1, 1}, {1, 4}, {1, -1}}) {
        // Slots 2 and -1 have no label, and levels 4 and -1 have no table entry. The calls ask for
        // the box to be shown while it is hidden, so a level rejected only after the box was
        // switched would be caught.
        hud.SetAimLevelText(slot, level, true);
        EXPECT_EQ(second.text, "x2") << slot << " " << level;
        EXPECT_FALSE(second.transform().parent()->gameObject().activeSelf());
    }

    engine::Image* overlay = hud.aimPanel->GetComponent<engine::Image>();
    ASSERT_NE(overlay, nullptr);
    // There is no picture 9, so the panel must stay hidden rather than open with a wrong or
    // missing picture.
    hud.SetAimPanelOn(9);
    EXPECT_FALSE(hud.aimPanel->activeSelf());
    hud.SetAimPanelOn(2);
    EXPECT_TRUE(hud.aimPanel->activeSelf());
    EXPECT_EQ(overlay->sprite, hud.aimPanelImg[2]);
    hud.SetAimPanelOn(3);  // already shown: the picture stays
    EXPECT_EQ(overlay->sprite, hud.aimPanelImg[2]);
    hud.SetAimPanelOff();
    EXPECT_FALSE(hud.aimPanel->activeSelf());

    // Without a controller the spread stays where it was; the colour follows the aim.
    const engine::Vector3 upAt = hud.up->transform().position();
    hud.AimOffset();
    EXPECT_EQ(hud.up->transform().position(), upAt);
    hud.AimColorChange(true);
    EXPECT_EQ(hud.mid->color, hud.aimEnemy);
    hud.AimColorChange(false);
    EXPECT_EQ(hud.left->color, hud.notAimEnemy);
}

TEST(GameOnThePadPanel, SoundMarkersFadeReturnToTheirPoolAndAreReused) {
    HudWorld w;
    GameOnThePadPanel& hud = *w.hud;
    // Passing true counts inactive objects as well. The templates and the pooled markers are
    // hidden, so the count would miss them otherwise.
    auto markers = [&] { return w.ctx.FindObjectsOfType<game::SoundDirHide>(true).size(); };
    const size_t templates = markers();  // the four direction templates carry it too

    hud.SetSoundDirShow(0);
    ASSERT_EQ(markers(), templates + 1);
    game::SoundDirHide* first = nullptr;
    // The templates are inactive, so the one active marker is the one just created.
    for (auto* m : w.ctx.FindObjectsOfType<game::SoundDirHide>(true))
        if (m->gameObject().activeSelf()) first = m;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->dir, 0);
    // The marker hangs beside the template's parent, not under it, yet takes the template's
    // position. Moving it to another parent would change what it is drawn with.
    EXPECT_EQ(first->transform().parent(), hud.SoundDir[0]->transform().parent()->parent());
    EXPECT_EQ(first->transform().position(), hud.SoundDir[0]->transform().position());
    w.world.Step(20);
    // After 20 steps, about 0.67 s of the 1 s fade, the alpha must be below one half.
    EXPECT_LT(first->GetComponent<engine::Image>()->color.a, 0.5f);
    w.world.Step(15);  // faded after 1 s: hidden and back in the left pool
    EXPECT_FALSE(first->gameObject().activeSelf());
    ASSERT_EQ(hud.L_SoundDirObj.size(), 1u);

    hud.SetSoundDirShow(0);
    EXPECT_EQ(markers(), templates + 1);  // reused
    EXPECT_TRUE(first->gameObject().activeSelf());
    // A marker comes back from the pool fully faded, so its alpha has to be reset or the reused
    // one would be invisible.
    EXPECT_EQ(first->GetComponent<engine::Image>()->color.a, 1.0f);
    // A marker in use is out of its pool, so a second sound from the same side cannot take it.
    EXPECT_TRUE(hud.L_SoundDirObj.empty());

    hud.SetSoundDirShow(1);  // another direction has its own pool
    EXPECT_EQ(markers(), templates + 2);
    // Directions run from 0 to 3. Values just outside create nothing, and the direct call below
    // with 7 returns null.
    hud.SetSoundDirShow(4);
    hud.SetSoundDirShow(-1);
    EXPECT_EQ(markers(), templates + 2);
    EXPECT_EQ(hud.SoundDirInstantiate(&first->gameObject(), 7), nullptr);
}

TEST(GameOnThePadPanel, ResultPanelTexts) {
    HudWorld w;
    GameOnThePadPanel& hud = *w.hud;
    hud.DaPaiMing("12");
    hud.XiaoPaiMing("12");
    hud.PaiMingDeFen("+88");
    hud.JiShaShu("3");
    hud.JiShaDeFen("+6");
    hud.ZongDeFen("94");
    hud.JiangLi("+94");
    // The large rank gets "# " in front; the other setters write their text as given.
    EXPECT_EQ(hud.dapaiming->text, "# 12");
    EXPECT_EQ(hud.xiaopaiming->text, "12");
    EXPECT_EQ(hud.paimingdefen->text, "+88");
    EXPECT_EQ(hud.jishashu->text, "3");
    EXPECT_EQ(hud.jishadefen->text, "+6");
    EXPECT_EQ(hud.zongdefen->text, "94");
    EXPECT_EQ(hud.jiangli->text, "+94");
}

TEST(GameOnThePadPanel, CooldownFillsAreClampedAndIgnoreNonFiniteValues) {
    HudWorld w;
    GameOnThePadPanel& hud = *w.hud;
    hud.SetMedicalCold(0.25f);
    // 2 is clamped to 1 and -1 to 0, the range of a fill.
    hud.SetTankFill(2.0f);
    hud.SetFireColdFill(-1.0f);
    EXPECT_FLOAT_EQ(hud.medicalColdIma->fillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(hud.tankFireColdIma->fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(hud.fireColdIma->fillAmount(), 0.0f);
    // The earlier 0.25 lies strictly between the limits, so NaN turning into either 0 or 1 would
    // be noticed.
    hud.SetMedicalCold(std::nanf(""));
    EXPECT_FLOAT_EQ(hud.medicalColdIma->fillAmount(), 0.25f);
    hud.SetMedicalFill();
    EXPECT_FLOAT_EQ(hud.medicalColdIma->fillAmount(), 1.0f);
}

TEST(GameOnThePadPanel, AutoFireWithoutAControllerDoesNothing) {
    HudWorld w;
    // Off and then on, so at least one of the two is a real change whatever state the toggle
    // starts in, and the listener runs.
    w.hud->autoFire->SetIsOn(false);  // the toggle's content listener calls AutoFire
    w.hud->autoFire->SetIsOn(true);
    w.hud->AutoFire();
    // There is no value to compare; the test passes by getting here without a crash.
    SUCCEED();
}

TEST(GameOnThePadPanel, NewestHudIsTheInstanceAndADestroyedOneIsGone) {
    HudWorld w;
    GameOnThePadPanel* first = w.hud;
    auto& second = w.ctx.CreateGameObject("Hud2").AddComponent<GameOnThePadPanel>();
    EXPECT_EQ(GameOnThePadPanel::Instance().Get(), &second);
    engine::Destroy(&second.gameObject());
    // The step lets the destruction finish before the instance is read again.
    w.world.Step();
    // The instance becomes empty. It does not fall back to the first HUD, although that one was
    // not destroyed.
    EXPECT_EQ(GameOnThePadPanel::Instance().Get(), nullptr);
    EXPECT_NE(first, nullptr);
}

TEST(GameOnThePadPanel, EveryWaitingAndMatchSceneHasTheHud) {
    for (const char* scene : {"WaitScene", "MainScene", "WaitScene_Offline", "MainScene_Offline"}) {
        // A new world for each scene keeps the instance found below from being the previous
        // scene's HUD.
        testsupport::TestWorld world(game::RegisterGameTypes, HudOnlyContent());
        engine::Context& ctx = world.AddContext();
        ctx.Log().SetCapture(true);
        ASSERT_TRUE(ctx.LoadSceneNow(scene)) << scene;
        GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get();
        ASSERT_NE(hud, nullptr) << scene;
        EXPECT_TRUE(hud->aliveText && hud->killText && hud->waitTimeCount && hud->deathPanel) << scene;
        // Checked through the hierarchy, so the countdown must be visible and not merely switched
        // on under a hidden parent.
        EXPECT_TRUE(hud->waitTimeCount->gameObject().activeInHierarchy()) << scene;
    }
}

TEST(UiController, SwitchesItsPanelsForEachWayOfMoving) {
    testsupport::TestWorld world(game::RegisterGameTypes);
    engine::Context& ctx = world.AddContext();
    std::vector<engine::GameObject*> parts;
    // The order matters twice: the assignments below use these indices, and state() prints one
    // digit per part in the same order.
    for (const char* name :
         {"playerPanel", "drivePanel", "runButton", "actionButton", "lockButton", "aimButton"})
        parts.push_back(&ctx.CreateGameObject(name));
    engine::GameObject& host = ctx.CreateGameObject("UiController");
    // Inactive while the component is added, so Awake waits until the six references are set.
    host.SetActive(false);
    auto& ui = host.AddComponent<game::UiController>();
    ui.playerPanel = parts[0];
    ui.drivePanel = parts[1];
    ui.runButton = parts[2];
    ui.actionButton = parts[3];
    ui.lockButton = parts[4];
    ui.aimButton = parts[5];
    // Turned off beforehand; the other five start on. The zeros for drivePanel and aimButton after
    // Awake are therefore the work of Init.
    parts[2]->SetActive(false);
    host.SetActive(true);  // Awake: Instance and Init
    EXPECT_EQ(game::UiController::Instance().Get(), &ui);
    auto state = [&] {
        std::string s;
        for (engine::GameObject* p : parts) s += p->activeSelf() ? '1' : '0';
        return s;
    };
    // playerPanel, drivePanel, runButton, actionButton, lockButton, aimButton
    EXPECT_EQ(state(), "100110");
    // Driving swaps the player panel for the drive panel and leaves the four buttons as they were.
    ui.Drive();
    EXPECT_EQ(state(), "010110");
    // Riding keeps the drive panel, adds the run button and removes the lock button.
    ui.Horse();
    EXPECT_EQ(state(), "011100");
    ui.SetAimOn();
    EXPECT_EQ(state(), "011101");
    // Gliding removes the run and action buttons but leaves the aim button on, because SetAimOn
    // and SetAimOff control it separately.
    ui.Glider();
    EXPECT_EQ(state(), "010001");
    ui.SetAimOff();
    ui.Init();
    // Init does not bring back the action and lock buttons: they stay off as Glider and Horse left
    // them. After Awake they were on only because they had been created that way.
    EXPECT_EQ(state(), "100000");
}

}  // namespace
