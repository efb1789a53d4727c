// The lobby: name entry, the play buttons, the segmented settings sliders, coin texts and host
// grants, and the panel switches with the item codes they tell the host. Most cases run the
// shipped "BeginScene" so that the scene's wiring is checked together with the code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/host/HostBridge.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/GameTypes.h"
#include "game/flow/profile/AudioClipManager.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/flow/startup/LinkManager.h"
#include "game/ui/language/GameLanguageController.h"
#include "game/ui/lobby/AniControl.h"
#include "game/ui/lobby/MangerCaseSteded.h"
#include "game/ui/lobby/QuyuBuyPanel.h"
#include "game/ui/lobby/RealKaitngShow.h"
#include "game/ui/lobby/SliderControl.h"
#include "tests/support/SceneHelpers.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::PlayerPrefs;
using game::MangerCaseSteded;
using game::RealKaitngShow;
namespace PrefKeys = game::PrefKeys;

std::shared_ptr<engine::ContentLibrary> GameContent() {
    return testsupport::LoadContentOrEmpty(BR_CONTENT_DIR);
}

// One client with the shipped content; the profile starts empty (in memory).
class LobbyWorld {
    // Must stay declared above ctx, because the constructor takes ctx from world_.AddContext().
    testsupport::TestWorld world_;

  public:
    explicit LobbyWorld(std::shared_ptr<engine::ContentLibrary> content = GameContent())
        : world_(game::RegisterGameTypes, std::move(content)), ctx(world_.AddContext()) {
        ctx.Log().SetCapture(true);
    }
    engine::Context& ctx;

    // Preferences that the lobby reads on start must be set before this call. A failed ASSERT here
    // returns from Open only; the test body goes on.
    void Open(const std::string& scene = "BeginScene") {
        ASSERT_TRUE(ctx.LoadSceneNow(scene));
        Step();
    }
    void Step(int frames = 1) { world_.Step(frames); }

    // An object by path from a root ("LobbyCanvas/MainPanel/StartGameButton"), inactive ones too.
    engine::GameObject* At(std::string_view path) const { return testsupport::ObjectAt(ctx, path); }
    // Returns a reference, so a missing widget cannot be reported as null. The EXPECT records the
    // path of a missing object, then the exception ends the test.
    template <class T>
    T& Widget(std::string_view path) const {
        engine::GameObject* go = At(path);
        EXPECT_NE(go, nullptr) << path;
        T* w = go ? go->GetComponent<T>() : nullptr;
        if (!w) throw std::runtime_error("no widget at " + std::string(path));
        return *w;
    }
    // Presses without running a frame. Effects that need one, such as a scene change, show only
    // after Step().
    bool Click(std::string_view path) const { return Widget<engine::Button>(path).Click(); }
    // An object under an inactive parent counts as hidden, and so does a path that finds no
    // object.
    bool Shown(std::string_view path) const {
        engine::GameObject* go = At(path);
        return go && go->activeInHierarchy();
    }
    std::string Localized(std::string_view key) const {
        return game::GameLanguageController::_Instance()->Text("English", key);
    }
    // The item codes the lobby's own components send, in order (the skin shops inside its
    // panels add theirs, which their own tests check).
    std::vector<int> ItemCodes() const {
        // Codes outside this list are dropped, so a shop panel that sends its own code does not
        // disturb the exact sequences compared below.
        static constexpr int kLobbyCodes[] = {0, 2, 3, 20, 21};
        std::vector<int> codes;
        for (const engine::HostCall& call : engine::HostBridge::Of(ctx).Calls())
            if (call.kind == engine::HostCall::Kind::Item && std::ranges::count(kLobbyCodes, call.first))
                codes.push_back(call.first);
        return codes;
    }
    void ClearCodes() const { engine::HostBridge::Of(ctx).ClearCalls(); }
    std::string Tip() const { return Widget<engine::Text>("LobbyCanvas/MainPanel/TipText").VisibleText(); }
};

constexpr const char* kMain = "LobbyCanvas/MainPanel";
constexpr const char* kNameField = "LobbyCanvas/MainPanel/NameInputField";
constexpr const char* kConfirm = "LobbyCanvas/MainPanel/ConfirmNameButton";
constexpr const char* kStartGame = "LobbyCanvas/MainPanel/StartGameButton";
constexpr const char* kSoloMode = "LobbyCanvas/MainPanel/SoloModeButton";

// --- Names ---------------------------------------------------------------------------------

TEST(LobbyNames, ChecksRunInOrderTooLongThenBlankThenEmpty) {
    struct Case {
        std::string name;
        int limit;
        std::string tip;
    };
    // The first two names have 13 and 14 characters against a limit of 12. The second also holds a
    // blank, which shows that the length is checked first.
    const std::vector<Case> cases = {
        {"ABCDEFGHIJKLM", 12, "NameTipTooLong"},
        {"ABC DEFGHIJKLM", 12, "NameTipTooLong"},  // over the limit wins over the blank
        {"Ab c", 12, "NameTipWrong"},
        {" ", 12, "NameTipWrong"},
        {"Ab\tc", 12, "NameTipWrong"},
        {"Ab\u3000c", 12, "NameTipWrong"},  // the full-width space of CJK input methods
        {"Ab\u00a0c", 12, "NameTipWrong"},
        {"", 12, "NameTipPleaseEnter"},
        {"Player1", 12, "NameTipSuccess"},
        {"ABCDEFGHIJKL", 12, "NameTipSuccess"},                   // exactly at the limit
        {"\u738b\u5c0f\u660e\u5c0f\u9f99", 5, "NameTipSuccess"},  // five letters, fifteen bytes
        {"AnyLengthWithoutALimitAtAll", 0, "NameTipSuccess"},     // 0: the field has no limit
    };
    // The limit counts characters and not bytes: the five CJK letters pass a limit of 5 although
    // UTF-8 stores them in fifteen bytes.
    for (const Case& c : cases)
        EXPECT_EQ(MangerCaseSteded::NameCheckTip(c.name, c.limit), c.tip)
            << '"' << c.name << "\" limit " << c.limit;
}

TEST(LobbyNames, FirstStartDrawsAStoredNameAndAConfirmedNameReplacesIt) {
    LobbyWorld w;
    w.Open();
    const std::string drawn = w.Widget<engine::InputField>(kNameField).text();
    EXPECT_FALSE(drawn.empty());
    // The drawn name is stored at once, without a press on the confirm button, so the next start
    // finds it.
    EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::PlayerName), drawn);
    EXPECT_TRUE(MangerCaseSteded::Instance()->enterName);

    w.Widget<engine::InputField>(kNameField).SetText("Bad name");
    ASSERT_TRUE(w.Click(kConfirm));
    EXPECT_EQ(w.Tip(), w.Localized("NameTipWrong"));
    // A refused name changes only the tip; the stored name is still the drawn one.
    EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::PlayerName), drawn);

    w.Widget<engine::InputField>(kNameField).SetText("Hero");
    ASSERT_TRUE(w.Click(kConfirm));
    EXPECT_EQ(w.Tip(), w.Localized("NameTipSuccess"));
    EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::PlayerName), "Hero");
    // The tip clears itself 2 s later.
    w.Step(59);
    // At 30 frames a second, 59 frames are about 1.97 s, just before the tip's 2 s are over; the
    // two further frames bring it to about 2.03 s.
    EXPECT_FALSE(w.Tip().empty());
    w.Step(2);
    EXPECT_TRUE(w.Tip().empty());
}

// --- Play buttons ----------------------------------------------------------------------------

TEST(LobbyPlay, WithANameThePlayButtonsRecordTheModeAndOpenTheLoadingScene) {
    for (bool solo : {false, true}) {
        LobbyWorld w;
        // Stored before the scene opens, so the lobby starts with a name and the play buttons are
        // not held back.
        PlayerPrefs::SetString(PrefKeys::PlayerName, "Hero");
        w.Open();
        // The room connector lives on from the start-up scene; here it is made by hand.
        auto& link = w.ctx.CreateGameObject("LinkManager").AddComponent<game::LinkManager>();
        // Starts at the opposite value, so a button that leaves the mode alone fails the check
        // below.
        link.soloMode = !solo;
        ASSERT_TRUE(w.Click(solo ? kSoloMode : kStartGame));
        EXPECT_EQ(link.soloMode, solo);
        // The press only asks for the loading scene; the switch is made in the following frame.
        w.Step();
        EXPECT_EQ(w.ctx.ActiveScene().name, "LoadingScene") << "solo " << solo;
    }
}

TEST(LobbyPlay, WithoutANameItTipsAndStaysUntilANameIsConfirmed) {
    // A lobby whose scene has no name library: a first start then has no name at all.
    auto content = GameContent();
    // Copies the scene's JSON, so the removal below does not touch the shipped BeginScene.
    nlohmann::json scene = content->Scene("BeginScene")->root;
    auto& objects = scene["objects"];
    // erase() returns the iterator after the removed element, so only a kept element moves the
    // iterator on by hand. Advancing after an erase would skip an object.
    for (auto it = objects.begin(); it != objects.end();)
        it = (*it)["name"] == "NameLibrarySystem" ? objects.erase(it) : it + 1;
    // The edited copy gets a name of its own, which also lets the checks below tell "still in the
    // lobby" from "moved to LoadingScene".
    content->AddScene("LobbyWithoutNames", scene, false);
    LobbyWorld w(content);
    w.Open("LobbyWithoutNames");
    EXPECT_TRUE(w.Widget<engine::InputField>(kNameField).text().empty());
    EXPECT_FALSE(MangerCaseSteded::Instance()->enterName);

    ASSERT_TRUE(w.Click(kStartGame));
    w.Step();
    EXPECT_EQ(w.ctx.ActiveScene().name, "LobbyWithoutNames");
    // A play button without a name shows the text of the key "PLEASE ENTER", not the
    // "NameTipPleaseEnter" that the name check gives for an empty field.
    EXPECT_EQ(w.Tip(), w.Localized("PLEASE ENTER"));

    w.Widget<engine::InputField>(kNameField).SetText("Hero");
    ASSERT_TRUE(w.Click(kConfirm));
    // The same button that was refused above now works, because the confirmed name has set what it
    // checks.
    ASSERT_TRUE(w.Click(kStartGame));
    w.Step();
    EXPECT_EQ(w.ctx.ActiveScene().name, "LoadingScene");
    EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::PlayerName), "Hero");
}

// --- Settings sliders ------------------------------------------------------------------------

// A slider of ten segments built in code, so each case starts from a clean profile.
struct SliderCase {
    // In the test that moves the slider this is the position moved to. It is dereferenced there
    // without a check, so those rows must hold a value.
    std::optional<float> stored;  // none: the key is absent
    int lit;
    // Expected both in the preferences and as the slider's own value, since the two are kept
    // equal.
    float storedAfter;
};

// A segment is lit when its first child, the fill, is active, so each segment needs at least one
// child. activeSelf() reads the fill's own switch and ignores whether its parents are shown.
int LitSegments(const game::SliderControl& s) {
    int lit = 0;
    for (const auto& seg : s.sliderFills)
        if (seg->transform().children().front()->gameObject().activeSelf()) ++lit;
    return lit;
}

// Builds the slider inactive, wires it and activates it last. notices counts the slider's change
// events and is captured by reference, so it must outlive the slider's use.
game::SliderControl& MakeSlider(engine::Context& ctx, int type, int& notices) {
    engine::GameObject& go = ctx.CreateGameObject("Slider");
    // While the object is inactive the control does not start; otherwise it would run before its
    // slider, type and segments are set.
    go.SetActive(false);
    auto& slider = go.AddComponent<engine::Slider>();
    // Registered before the control starts, so an event raised while the stored value is loaded
    // would be counted too.
    slider.onValueChanged.AddListener([&notices](float) { ++notices; });
    auto& control = go.AddComponent<game::SliderControl>();
    control.slider = &slider;
    control.sliderType = type;
    for (int i = 0; i < 10; ++i) {
        engine::GameObject& seg = ctx.CreateGameObject("Seg" + std::to_string(i), &go.transform());
        // The fill is the segment's only child, which is where LitSegments looks, and it starts
        // unlit so that lit ones are the control's work.
        ctx.CreateGameObject("Fill", &seg.transform()).SetActive(false);
        control.sliderFills.emplace_back(&seg);
    }
    // The control starts here, with its fields complete, and loads the stored value.
    go.SetActive(true);
    return control;
}

TEST(LobbySliders, StoredValueComesBackUnchangedWithoutNotifying) {
    // Loading rounds to the nearest tenth and keeps the result within 0 and 1: 0.04 is 0.4
    // segments and becomes 0, 0.06 is 0.6 segments and becomes 1, stored as 0.1.
    const std::vector<SliderCase> cases = {
        {std::nullopt, 0, 0.0f},
        {0.0f, 0, 0.0f},
        {0.5f, 5, 0.5f},
        {0.8f, 8, 0.8f},
        {1.0f, 10, 1.0f},
        {0.04f, 0, 0.0f},
        {0.06f, 1, 0.1f},
        {1.7f, 10, 1.0f},  // a hand-edited profile cannot store
                           // more than 1
        {-0.3f, 0, 0.0f},
    };
    for (int type : {0, 1}) {
        for (const SliderCase& c : cases) {
            LobbyWorld w;
            const std::string key = game::SliderControl::KeyFor(type);
            // Without a stored value the key stays absent, which must load as 0 and not as some
            // default volume.
            if (c.stored) PlayerPrefs::SetFloat(key, *c.stored);
            int notices = 0;
            game::SliderControl& s = MakeSlider(w.ctx, type, notices);
            w.Step();
            std::string label = key + " stored " + (c.stored ? std::to_string(*c.stored) : "none");
            EXPECT_EQ(LitSegments(s), c.lit) << label;
            // The default of -1 lies outside the slider's range, so an absent key cannot pass for
            // a stored 0.
            EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(key, -1), c.storedAfter) << label;
            EXPECT_FLOAT_EQ(s.slider->value(), c.storedAfter) << label;
            // Loading sets the slider silently. A notice here would be treated as a move by the
            // player, and a move rounds differently.
            EXPECT_EQ(notices, 0) << label;
        }
    }
}

TEST(LobbySliders, MovingTheSliderLightsSegmentsAndStoresTheirValue) {
    // A move lights the segment it falls in, while loading rounds to the nearest: 0.05 lights one
    // segment and stores 0.1, 0.55 lights six and stores 0.6. Even 0 lights the first, so a move
    // never stores 0.
    const std::vector<SliderCase> cases = {
        {0.0f, 1, 0.1f},   {0.05f, 1, 0.1f}, {0.55f, 6, 0.6f},
        {0.99f, 10, 1.0f}, {1.0f, 10, 1.0f},  // the top end stores 1, not 1.1
    };
    for (const SliderCase& c : cases) {
        LobbyWorld w;
        // None of the positions above equals 0.3, so each SetValue() is a change and raises its
        // event.
        PlayerPrefs::SetFloat(PrefKeys::LingMin, 0.3f);
        int notices = 0;
        game::SliderControl& s = MakeSlider(w.ctx, 1, notices);
        w.Step();
        s.slider->SetValue(*c.stored);
        EXPECT_EQ(LitSegments(s), c.lit) << "moved to " << *c.stored;
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::LingMin, -1), c.storedAfter)
            << "moved to " << *c.stored;
        // The slider snaps to its segment silently: one notice, the player's move.
        EXPECT_FLOAT_EQ(s.slider->value(), c.storedAfter);
        EXPECT_EQ(notices, 1);
    }
}

TEST(LobbySliders, TheLobbyVolumeSliderSetsTheSoundBank) {
    LobbyWorld w;
    PlayerPrefs::SetFloat(PrefKeys::Volume, 0.3f);
    w.Open();
    auto& volume = w.Widget<engine::Slider>("LobbyCanvas/MainPanel/SettingsPanel/VolumeSlider");
    EXPECT_FLOAT_EQ(volume.value(), 0.3f);
    // 0.75 falls in the eighth segment, so both the sound bank and the preference get the snapped
    // 0.8 rather than the raw position.
    volume.SetValue(0.75f);
    EXPECT_FLOAT_EQ(game::AudioClipManager::Instance()->audioPlay->volume, 0.8f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::Volume), 0.8f);
}

// --- Coins -----------------------------------------------------------------------------------

TEST(LobbyCoins, MoneyTextRoundsToWholeCoinsWithSeparators) {
    const float inf = std::numeric_limits<float>::infinity();
    // Rounding comes before the separators and the sign: 1249.6 becomes 1,250, 0.5 goes up to 1,
    // and -0.4 becomes a plain 0 without a minus. NaN and infinity have no whole value and read as
    // 0.
    const std::vector<std::pair<float, std::string>> cases = {
        {0.0f, "0"},          {0.4f, "0"},
        {-0.4f, "0"},         {0.5f, "1"},
        {7.0f, "7"},          {999.0f, "999"},
        {1000.0f, "1,000"},   {1249.6f, "1,250"},
        {12500.0f, "12,500"}, {1234567.0f, "1,234,567"},
        {-1500.0f, "-1,500"}, {std::nanf(""), "0"},
        {inf, "0"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(RealKaitngShow::GetMoneyStr(value), text) << value;
}

TEST(LobbyCoins, HostGrantAddsDecimalCoinsAndRefusesAnythingElse) {
    LobbyWorld w;
    PlayerPrefs::SetFloat(PrefKeys::Money, 1000.0f);
    w.Open();
    ASSERT_TRUE(w.Click("LobbyCanvas/MainPanel/FreeCoinsButton"));
    auto& panelMoney = w.Widget<engine::Text>("LobbyCanvas/GetDiamondPanel/MoneyText");
    EXPECT_EQ(panelMoney.text, "1,000");

    auto& host = engine::HostBridge::Of(w.ctx);
    // Post() only queues the message for the object and method named; the grant is made in the
    // next frame, hence the Step().
    ASSERT_TRUE(host.Post("GetDiamondPanel", "MenuAndroidSed", "250"));
    w.Step();
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::Money), 1250.0f);
    EXPECT_EQ(panelMoney.text, "1250");  // right after a grant: plain decimal

    // Only plain decimal digits that fit a float count. "1e39" is above the largest float, about
    // 3.4e38, and "12abc" is refused as a whole rather than read as 12.
    for (const char* bad : {"", "abc", "-5", "inf", "nan", "0x10", "12abc", "1e39", "1,000"}) {
        // Posting a bad amount still succeeds, because the refusal is made by the receiving method
        // and not by the bridge.
        ASSERT_TRUE(host.Post("GetDiamondPanel", "MenuAndroidSed", bad));
        w.Step();
        // The balance stays 1250 throughout the loop, so one wrongly accepted entry would show up
        // in the checks of the later ones too.
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(PrefKeys::Money), 1250.0f) << '"' << bad << '"';
        EXPECT_EQ(panelMoney.text, "1250") << '"' << bad << '"';
    }

    // Closing and reopening the panel shows the balance with separators.
    ASSERT_TRUE(w.Click("LobbyCanvas/GetDiamondPanel/BackButton"));
    ASSERT_TRUE(w.Click("LobbyCanvas/MainPanel/FreeCoinsButton"));
    EXPECT_EQ(panelMoney.text, "1,250");
}

// --- Panels and item codes -------------------------------------------------------------------

TEST(LobbyPanels, SwitchesShowHideAndTellTheHost) {
    LobbyWorld w;
    PlayerPrefs::SetInt(PrefKeys::Skin, 3);
    PlayerPrefs::SetInt(PrefKeys::isDisconnect, 1);
    PlayerPrefs::SetFloat(PrefKeys::Money, 4321.0f);
    // Switched on beforehand, so the check after opening proves that the lobby itself turns the
    // collision between the two layers back on.
    engine::Physics::IgnoreLayerCollision(9, 13, true);
    w.Open();
    RealKaitngShow& lobby = *RealKaitngShow::Instance();
    EXPECT_EQ(w.ItemCodes(), std::vector<int>{0});  // MenuScene on the menu's enable
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(9, 13));
    EXPECT_TRUE(w.Shown("LobbyCanvas/DisconnectPanel"));
    EXPECT_EQ(w.Widget<engine::Text>("LobbyCanvas/MainPanel/MoneyText").text, "4,321");
    ASSERT_TRUE(lobby.player);
    // The preview's name carries the stored skin, 3 here.
    EXPECT_EQ(lobby.player->name(), "Player3");
    EXPECT_EQ(lobby.player->transform().localPosition().x, 0.0f);
    EXPECT_EQ(lobby.player->transform().localPosition().y, -330.0f);
    EXPECT_EQ(lobby.player->transform().localScale().x, 200.0f);

    ASSERT_TRUE(w.Click("LobbyCanvas/DisconnectPanel/CloseButton"));
    EXPECT_FALSE(w.Shown("LobbyCanvas/DisconnectPanel"));

    // Skins: the skin panel beside the preview, and back.
    w.ClearCodes();
    ASSERT_TRUE(w.Click("LobbyCanvas/MainPanel/SkinsButton"));
    EXPECT_TRUE(w.Shown("LobbyCanvas/GliderPanel"));
    EXPECT_FALSE(w.Shown(kMain));
    // The preview moves aside from x = 0 to make room for the skin panel, and the back button puts
    // it at 0 again.
    EXPECT_EQ(lobby.player->transform().localPosition().x, -344.0f);
    ASSERT_TRUE(w.Click("LobbyCanvas/GliderPanel/BackButton"));
    EXPECT_FALSE(w.Shown("LobbyCanvas/GliderPanel"));
    EXPECT_TRUE(w.Shown(kMain));
    EXPECT_EQ(lobby.player->transform().localPosition().x, 0.0f);
    EXPECT_EQ(w.ItemCodes(), (std::vector<int>{3, 0}));  // UpgradeScene, then the menu again

    // Coins: the preview goes while the coin panel is open and comes back from "Skin".
    w.ClearCodes();
    ASSERT_TRUE(w.Click("LobbyCanvas/MainPanel/FreeCoinsButton"));
    EXPECT_TRUE(w.Shown("LobbyCanvas/GetDiamondPanel"));
    EXPECT_FALSE(w.Shown(kMain));
    // The handle reads empty right after the press, with no frame run in between, although the
    // destroyed object itself goes later.
    EXPECT_FALSE(lobby.player);
    ASSERT_TRUE(w.Click("LobbyCanvas/GetDiamondPanel/FreeCoinsButton"));
    // Changed while no preview exists, so Player5 below shows that the new preview is made from
    // the preference and not from a remembered skin.
    PlayerPrefs::SetInt(PrefKeys::Skin, 5);
    ASSERT_TRUE(w.Click("LobbyCanvas/GetDiamondPanel/BackButton"));
    EXPECT_FALSE(w.Shown("LobbyCanvas/GetDiamondPanel"));
    EXPECT_TRUE(w.Shown(kMain));
    ASSERT_TRUE(lobby.player);
    EXPECT_EQ(lobby.player->name(), "Player5");
    EXPECT_EQ(w.ItemCodes(), (std::vector<int>{2, 21, 0}));  // ShopScene, FreeCoinBtn, MenuScene

    // Career without a signed-in player toggles the career panel; the leaderboard tells the host.
    w.ClearCodes();
    ASSERT_TRUE(w.Click("LobbyCanvas/MainPanel/CareerButton"));
    EXPECT_TRUE(w.Shown("LobbyCanvas/SourcePanel"));
    EXPECT_EQ(w.Widget<engine::Text>("LobbyCanvas/SourcePanel/MoneyText").text, "4,321");
    ASSERT_TRUE(w.Click("LobbyCanvas/SourcePanel/CloseButton"));
    EXPECT_FALSE(w.Shown("LobbyCanvas/SourcePanel"));
    ASSERT_TRUE(w.Click("LobbyCanvas/MainPanel/LeaderboardButton"));
    // A single 20 also shows that opening and closing the career panel sent none of the lobby's
    // codes.
    EXPECT_EQ(w.ItemCodes(), std::vector<int>{20});

    // Only one preview exists once the destroyed ones are gone.
    w.Step();
    EXPECT_EQ(w.ctx.FindObjectsOfType<game::AniControl>().size(), 1u);
}

TEST(LobbyPanels, GliderToggleShowsAndStoresTheChoice) {
    LobbyWorld w;
    PlayerPrefs::SetInt(PrefKeys::UseGlider, 1);
    w.Open();
    auto& toggle = w.Widget<engine::Toggle>("LobbyCanvas/MainPanel/GliderToggle");
    EXPECT_TRUE(toggle.isOn());
    ASSERT_TRUE(toggle.Click());
    // The default of -1 tells a stored 0 from an absent key.
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::UseGlider, -1), 0);
    ASSERT_TRUE(toggle.Click());
    EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::UseGlider, -1), 1);
}

TEST(LobbyPanels, SavedNameShowsLiterally) {
    LobbyWorld w;
    PlayerPrefs::SetString(PrefKeys::PlayerName, "<b>Hero</b>");
    w.Open();
    // The panel is activated directly, which makes it fill in the name without going through a
    // button.
    w.At("LobbyCanvas/UserInfoPanel")->SetActive(true);
    // VisibleText() is what the player sees; it keeps the tags only if the name is not read as
    // rich text markup.
    EXPECT_EQ(w.Widget<engine::Text>("LobbyCanvas/UserInfoPanel/NameText").VisibleText(), "<b>Hero</b>");
}

TEST(LobbyPreview, IdleGestureFiresTheLatestDrawAfterTenSeconds) {
    LobbyWorld w;
    w.Open();
    engine::GameObject* preview = RealKaitngShow::Instance()->player.Get();
    ASSERT_NE(preview, nullptr);
    auto& gestures = *preview->GetComponent<game::AniControl>();
    auto& animator = *preview->GetComponent<engine::Animator>();
    // Every draw from here on reads 4 ("SexyDance").
    w.ctx.Random().ScriptInts(std::vector<int>(400, 4));
    // The wait allows 320 frames, about 10.7 s, which leaves some 20 frames after the ten seconds.
    // The next state is read because the gesture is first seen as the target of a transition.
    ASSERT_TRUE(
        w.ctx.StepUntil([&] { return animator.GetNextAnimatorStateInfo(0).name == "SexyDance"; }, 320));
    // The wait ends as soon as the gesture starts, so this lower bound shows that it did not come
    // early.
    EXPECT_GE(w.ctx.Time().time, 10.0f);
    // The timer starts again when the gesture fires; 0.1 s leaves room for three frames.
    EXPECT_LT(gestures.timer, 0.1f);
    EXPECT_EQ(gestures.random, 4.0f);
}

}  // namespace
