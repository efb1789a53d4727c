// The skin shops of the lobby: the price tables, buying at and just below the price, buying
// versus selecting, browsing the characters, the free parachutes of a first start, indices that
// name no skin, and the backend write of a signed-in purchase. The cases run the shipped
// "BeginScene" and press its buttons, so the panels' wiring is checked with the code.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/base/NumberText.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/BackendService.h"
#include "engine/core/runtime/Context.h"
#include "engine/host/HostBridge.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/flow/startup/SendToAndroid.h"
#include "game/ui/account/PlayFabController.h"
#include "game/ui/language/GameLanguageController.h"
#include "game/ui/language/Localization.h"
#include "game/ui/lobby/RealKaitngShow.h"
#include "game/ui/shop/GliderPanelManager.h"
#include "game/ui/shop/RoyelBodyCotl.h"
#include "game/ui/shop/SkinShop.h"
#include "game/ui/shop/UnbrallaShowPanels.h"
#include "tests/support/SceneHelpers.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::PlayerPrefs;
using game::SkinShop;
namespace Keys = game::PrefKeys;

std::shared_ptr<engine::ContentLibrary> GameContent() {
    return testsupport::LoadContentOrEmpty(BR_CONTENT_DIR);
}

// A backend that records the updates and reads it is sent and never answers them.
class RecordingBackend final : public engine::BackendService {
  public:
    std::vector<engine::BackendDataUpdate> updates;
    // Counts requests for the player's data, so a signed-out test can show that none was sent.
    int reads = 0;
    // Signed in means not empty. A test signs the player in by setting it, without going through a
    // login.
    std::string session;

    void SetTitleId(std::string id) override { title_ = std::move(id); }
    const std::string& TitleId() const override { return title_; }
    void LoginWithUsername(std::string, std::string, SuccessCallback<engine::BackendLoginResult>,
                           ErrorCallback) override {}
    void RegisterUser(std::string, std::string, std::string, SuccessCallback<engine::BackendRegisterResult>,
                      ErrorCallback) override {}
    bool IsSignedIn() const override { return !session.empty(); }
    const std::string& SignedInPlayerId() const override { return session; }
    // The callback is dropped, so no answer can overwrite the preferences that a test has seeded.
    void GetUserData(std::string, SuccessCallback<engine::BackendUserData>, ErrorCallback) override {
        ++reads;
    }
    // Keeps the update and drops both callbacks. A purchase therefore stays pending, which is why
    // the loading indicator can still be seen afterwards, and local changes cannot come from an
    // answer.
    void UpdateUserData(engine::BackendDataUpdate u, SuccessCallback<engine::BackendUpdateDataResult>,
                        ErrorCallback) override {
        updates.push_back(std::move(u));
    }
    void UpdateDisplayName(std::string, SuccessCallback<engine::BackendDisplayNameResult>,
                           ErrorCallback) override {}
    // Signs out at once, but like the other calls it never reports completion.
    void Logout(std::function<void()>, ErrorCallback) override { session.clear(); }
    // Nothing is ever queued, so there are no answers to deliver.
    void Dispatch(engine::Context&) override {}

  private:
    std::string title_;
};

constexpr const char* kSkin = "LobbyCanvas/GliderPanel";
// Lies inside the character panel, so the glider shop can be shown only while that panel is
// active; the parachute panel hangs directly under the canvas.
constexpr const char* kGlider = "LobbyCanvas/GliderPanel/GliderShop";
constexpr const char* kParachute = "LobbyCanvas/ParachutePanel";

// One client in the shipped lobby, the profile in memory. `seed` runs before the scene loads.
class ShopWorld {
    // Must stay declared above ctx, which the constructor takes from world_.AddContext().
    testsupport::TestWorld world_;

  public:
    // The seed runs after the context exists and before the scene loads, so it can store
    // preferences and install a backend that the lobby then finds on its start.
    explicit ShopWorld(const std::function<void()>& seed = {})
        : world_(game::RegisterGameTypes, GameContent()), ctx(world_.AddContext()) {
        ctx.Log().SetCapture(true);
        // A default-constructed std::function tests false, and calling it would throw.
        if (seed) seed();
        // ASSERT macros return from the function and cannot be used in a constructor, so a failed
        // load is recorded and construction goes on.
        EXPECT_TRUE(ctx.LoadSceneNow("BeginScene"));
        Step();
    }
    engine::Context& ctx;

    void Step(int frames = 1) { world_.Step(frames); }

    engine::GameObject* At(std::string_view path) const { return testsupport::ObjectAt(ctx, path); }
    // Throws for a missing object or component, because a reference cannot be null; the exception
    // ends the test and names the path.
    template <class T>
    T& Widget(const std::string& path) const {
        engine::GameObject* go = At(path);
        T* w = go ? go->GetComponent<T>() : nullptr;
        if (!w) throw std::runtime_error("no widget at " + path);
        return *w;
    }
    // Runs one frame after the press, so the callers see panels and texts as they are after it.
    void Click(const std::string& path) {
        EXPECT_TRUE(Widget<engine::Button>(path).Click()) << path;
        Step();
    }
    bool Shown(const std::string& path) const {
        engine::GameObject* go = At(path);
        return go && go->activeInHierarchy();
    }
    std::string Localized(std::string_view key) const {
        return game::GameLanguageController::_Instance()->Text("English", key);
    }

    // The character panel (from the main menu), the glider panel (from the character panel),
    // the parachute panel (from the character panel).
    void OpenCharacters() {
        // The skins button sits on the main panel, which is hidden while the character panel is
        // open. Checking first lets a test call this repeatedly.
        if (!Shown(kSkin)) Click("LobbyCanvas/MainPanel/SkinsButton");
        // A failed ASSERT leaves this helper only, not the test that called it.
        ASSERT_TRUE(Shown(kSkin));
    }
    void OpenGliders() {
        // The tab is a button of the character panel, so that panel has to be open first.
        OpenCharacters();
        Click(std::string(kSkin) + "/GliderTab");
        ASSERT_TRUE(Shown(kGlider));
    }
    void OpenParachutes() {
        OpenCharacters();
        Click(std::string(kSkin) + "/ParachuteTab");
        ASSERT_TRUE(Shown(kParachute));
    }
    // Opens the shop's panel, shows skin `index` and presses the buy/use button.
    void Show(const SkinShop& shop, int index) {
        // Shops are told apart by address: Character(), Glider() and Parachute() each return the
        // same object on every call.
        if (&shop == &SkinShop::Character()) {
            OpenCharacters();
            auto& panel = Widget<game::RoyelBodyCotl>(kSkin);
            while (panel.index < index) Click(std::string(kSkin) + "/NextButton");
            // Fails when the panel opened beyond the index asked for, or when stepping jumped over
            // it, as it does from 5 to 7 with eight templates.
            ASSERT_EQ(panel.index, index);
        } else if (&shop == &SkinShop::Glider()) {
            OpenGliders();
            // Gliders and parachutes have a button for each skin, so one press shows the skin
            // whatever was shown before.
            Click(std::string(kGlider) + "/Items/Glider" + std::to_string(index));
        } else {
            OpenParachutes();
            Click(std::string(kParachute) + "/Items/Parachute" + std::to_string(index));
        }
    }
    // Presses the button for the skin on show, so Show() has to come first. The same button buys a
    // skin that is not owned and selects one that is.
    void Press(const SkinShop& shop) {
        if (&shop == &SkinShop::Character())
            Click(std::string(kSkin) + "/BuyButton");
        else if (&shop == &SkinShop::Glider())
            Click(std::string(kGlider) + "/BuyUseButton");
        else
            Click(std::string(kParachute) + "/BuyUseButton");
    }
    std::string PanelPath(const SkinShop& shop) const {
        return &shop == &SkinShop::Character() ? kSkin : &shop == &SkinShop::Glider() ? kGlider : kParachute;
    }
    std::string ButtonPath(const SkinShop& shop) const {
        return PanelPath(shop) + (&shop == &SkinShop::Character() ? "/BuyButton" : "/BuyUseButton");
    }
    // The caption key and text of the shop's button.
    std::string CaptionKey(const SkinShop& shop) const {
        // The object with the caption is named "Caption" in the character panel and "StateText" in
        // the other two.
        return Widget<game::Localization>(ButtonPath(shop) +
                                          (&shop == &SkinShop::Character() ? "/Caption" : "/StateText"))
            .Key;
    }
    std::string CaptionText(const SkinShop& shop) const {
        return Widget<engine::Text>(ButtonPath(shop) +
                                    (&shop == &SkinShop::Character() ? "/Caption" : "/StateText"))
            .text;
    }
    bool PriceShown(const SkinShop& shop) const {
        return Widget<engine::Image>(ButtonPath(shop) + "/CoinIcon").enabled() &&
               Widget<engine::Text>(ButtonPath(shop) + "/PriceText").enabled();
    }
    // Not the opposite of PriceShown(): if only the icon or only the number were visible, both
    // would return false, so a half-hidden price fails either check.
    bool PriceHidden(const SkinShop& shop) const {
        return !Widget<engine::Image>(ButtonPath(shop) + "/CoinIcon").enabled() &&
               !Widget<engine::Text>(ButtonPath(shop) + "/PriceText").enabled();
    }
    std::string MoneyText(const SkinShop& shop) const {
        return Widget<engine::Text>(PanelPath(shop) + "/MoneyText").text;
    }
    // Returns a copy of the whole store, so comparing two of them catches any key that was added,
    // removed or changed in between.
    std::map<std::string, engine::PrefsStore::Entry, std::less<>> Prefs() const {
        return ctx.GetSystem<engine::PrefsStore>().Entries();
    }
    game::RealKaitngShow& Lobby() const { return Widget<game::RealKaitngShow>("LobbyCanvas"); }
};

const SkinShop* const kShops[] = {&SkinShop::Character(), &SkinShop::Glider(), &SkinShop::Parachute()};

// --- Prices --------------------------------------------------------------------------------

TEST(SkinShopPrices, OneTableForTheThreeShops) {
    struct Case {
        const SkinShop* shop;
        int index;
        int price;
        std::string label;
    };
    // The rows sit on both sides of the price steps: gliders cost 5000 up to 14, 8000 from 15 to
    // 23 and 10000 from 24; parachutes cost 5000 up to 23 and 8000 from 24. Characters cost 1000
    // and have an empty label.
    const Case cases[] = {
        {&SkinShop::Character(), 0, 1000, ""},       {&SkinShop::Character(), 7, 1000, ""},
        {&SkinShop::Glider(), 0, 5000, "5,000"},     {&SkinShop::Glider(), 14, 5000, "5,000"},
        {&SkinShop::Glider(), 15, 8000, "8,000"},    {&SkinShop::Glider(), 23, 8000, "8,000"},
        {&SkinShop::Glider(), 24, 10000, "10,000"},  {&SkinShop::Glider(), 29, 10000, "10,000"},
        {&SkinShop::Parachute(), 0, 5000, "5,000"},  {&SkinShop::Parachute(), 15, 5000, "5,000"},
        {&SkinShop::Parachute(), 23, 5000, "5,000"}, {&SkinShop::Parachute(), 24, 8000, "8,000"},
        {&SkinShop::Parachute(), 29, 8000, "8,000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.shop->Price(c.index), c.price) << c.shop->name << " " << c.index;
        EXPECT_EQ(c.shop->PriceLabel(c.index), c.label) << c.shop->name << " " << c.index;
    }
}

TEST(SkinShopPrices, EachShopHasItsOwnKeys) {
    // A character's key is the bare number, while the other two shops add a prefix. Without it,
    // glider 3 and character 3 would share one flag.
    EXPECT_EQ(SkinShop::Character().OwnedKey(3), "3");
    EXPECT_EQ(SkinShop::Glider().OwnedKey(3), "UnlockGlider3");
    EXPECT_EQ(SkinShop::Parachute().OwnedKey(3), "UnlockParachute3");
    EXPECT_EQ(SkinShop::Character().selectedKey, Keys::Skin);
    EXPECT_EQ(SkinShop::Glider().selectedKey, Keys::Glider);
    EXPECT_EQ(SkinShop::Parachute().selectedKey, Keys::Parachute);
}

// The price label of a glider or parachute that is not owned shows its band's text.
TEST(SkinShopPrices, TheShownSkinsPriceLabel) {
    ShopWorld w;
    // Index 20 lies in the middle price band and 25, pressed below, in the top one, so the label
    // has to change with the skin shown.
    w.Show(SkinShop::Glider(), 20);
    EXPECT_EQ(w.Widget<engine::Text>(std::string(kGlider) + "/BuyUseButton/PriceText").text, "8,000");
    EXPECT_TRUE(w.PriceShown(SkinShop::Glider()));
    w.Click(std::string(kGlider) + "/Items/Glider25");
    EXPECT_EQ(w.Widget<engine::Text>(std::string(kGlider) + "/BuyUseButton/PriceText").text, "10,000");
    // Each skin dresses the display model.
    EXPECT_EQ(w.Widget<engine::MeshRenderer>("LobbyGlider/Wing").material()->name, "Glider25");
}

// --- Buying ----------------------------------------------------------------------------------

struct BuyCase {
    const SkinShop* shop;
    int index;
};
// Covers each price of each shop once: 1000 for characters, 5000, 8000 and 10000 for gliders, 5000
// and 8000 for parachutes. Parachute 15 is the first that a first start does not give away.
const BuyCase kBuyCases[] = {
    {&SkinShop::Character(), 1}, {&SkinShop::Glider(), 3},     {&SkinShop::Glider(), 20},
    {&SkinShop::Glider(), 24},   {&SkinShop::Parachute(), 15}, {&SkinShop::Parachute(), 24},
};

TEST(SkinShopBuy, ExactlyThePriceBuysAndLeavesZeroShownAsZero) {
    for (const BuyCase& c : kBuyCases) {
        SCOPED_TRACE(std::string(c.shop->name) + " " + std::to_string(c.index));
        const int price = c.shop->Price(c.index);
        ShopWorld w([&] { PlayerPrefs::SetFloat(Keys::Money, static_cast<float>(price)); });
        w.Show(*c.shop, c.index);
        // If the skin were owned already, the press would select it for nothing and the checks on
        // the money would mean little.
        ASSERT_FALSE(c.shop->Owned(c.index));
        w.Press(*c.shop);
        // Whole amounts of this size are exact in a float, so the balance can be compared with 0
        // directly. The default of -1 rules out a missing key.
        EXPECT_EQ(PlayerPrefs::GetFloat(Keys::Money, -1), 0.0f);
        EXPECT_EQ(w.MoneyText(*c.shop), "0");
        EXPECT_EQ(PlayerPrefs::GetInt(c.shop->OwnedKey(c.index)), 1);
        // An owned skin has no price to show, so the icon and the number must both be gone.
        EXPECT_TRUE(w.PriceHidden(*c.shop));
        if (c.shop == &SkinShop::Character()) {
            EXPECT_EQ(w.CaptionKey(*c.shop), "UseSuccess");
            EXPECT_EQ(w.CaptionText(*c.shop), w.Localized("UseSuccess"));
            EXPECT_EQ(PlayerPrefs::GetInt(Keys::Skin), c.index);  // a bought character is in use
        } else {
            EXPECT_EQ(w.CaptionKey(*c.shop), "AlreadyObtained");  // owned, not yet in use
            EXPECT_EQ(w.CaptionText(*c.shop), w.Localized("AlreadyObtained"));
            // The purchase leaves the selection at 0: the new skin is owned but has not been
            // chosen.
            EXPECT_EQ(c.shop->StoredSelection(), 0);
        }
    }
}

TEST(SkinShopBuy, OneCoinShortShowsLackOfMoneyAndChangesNothingElse) {
    for (const BuyCase& c : kBuyCases) {
        SCOPED_TRACE(std::string(c.shop->name) + " " + std::to_string(c.index));
        const int price = c.shop->Price(c.index);
        // One coin less than the price, such as 4999 for a glider that costs 5000.
        ShopWorld w([&] { PlayerPrefs::SetFloat(Keys::Money, static_cast<float>(price - 1)); });
        w.Show(*c.shop, c.index);
        // Taken after Show(), because opening a panel can itself write preferences: the parachute
        // panel stores its free skins on a first start.
        const auto before = w.Prefs();
        w.Press(*c.shop);
        EXPECT_EQ(w.Prefs(), before);
        EXPECT_EQ(w.CaptionKey(*c.shop), "LackOfMoney");
        EXPECT_EQ(w.CaptionText(*c.shop), w.Localized("LackOfMoney"));
        // The message takes the place of the price, which would otherwise be shown beside it.
        EXPECT_TRUE(w.PriceHidden(*c.shop));
        EXPECT_EQ(w.MoneyText(*c.shop), game::RealKaitngShow::GetMoneyStr(static_cast<float>(price - 1)));
    }
}

TEST(SkinShopBuy, ABoughtGliderIsFlaggedAndUsedForTheJumpButSelectedOnlyByASecondPress) {
    ShopWorld w([] {
        PlayerPrefs::SetFloat(Keys::Money, 9000);
        // Starts at 0, so the 1 checked below can only come from the purchase.
        PlayerPrefs::SetInt(Keys::UseGlider, 0);
    });
    w.Show(SkinShop::Glider(), 20);
    w.Press(SkinShop::Glider());
    // Glider 20 costs 8000, so 9000 leaves 1000.
    EXPECT_EQ(PlayerPrefs::GetFloat(Keys::Money), 1000.0f);
    EXPECT_EQ(w.MoneyText(SkinShop::Glider()), "1,000");
    EXPECT_EQ(PlayerPrefs::GetInt("UnlockGlider20"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::UseGlider), 1);
    // The key is still absent, which is stricter than a selection of 0: buying wrote no selection
    // at all.
    EXPECT_FALSE(PlayerPrefs::HasKey(Keys::Glider));
    auto& useText = w.Widget<engine::Text>(std::string(kGlider) + "/BuyUseButton/UseText");
    auto& payText = w.Widget<engine::Text>(std::string(kGlider) + "/BuyUseButton/PayText");
    EXPECT_TRUE(useText.enabled());
    EXPECT_FALSE(payText.enabled());

    // The glider is owned now, so this press takes the selecting path and leaves the money alone.
    w.Press(SkinShop::Glider());
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::Glider), 20);
    EXPECT_EQ(w.CaptionKey(SkinShop::Glider()), "Using");
    EXPECT_EQ(PlayerPrefs::GetFloat(Keys::Money), 1000.0f);  // paid once
}

TEST(SkinShopBuy, ChoosingAParachuteSwitchesTheJumpBackToTheParachute) {
    // Starts on the glider, so that the 0 expected below is a change.
    ShopWorld w([] { PlayerPrefs::SetInt(Keys::UseGlider, 1); });
    w.Show(SkinShop::Parachute(), 7);  // free from the first start
    w.Press(SkinShop::Parachute());
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::Parachute), 7);
    // The default of -1 proves that the 0 was written and is not just the value of a missing key.
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::UseGlider, -1), 0);
    EXPECT_EQ(w.CaptionKey(SkinShop::Parachute()), "Using");
}

TEST(SkinShopBuy, SelectingTheSelectedSkinChangesNothing) {
    for (const SkinShop* shop : kShops) {
        SCOPED_TRACE(shop->name);
        ShopWorld w([shop] {
            PlayerPrefs::SetFloat(Keys::Money, 50000);
            // Seeded with the opposite of what choosing a skin of this shop would store, so an
            // unwanted write would change the snapshot.
            PlayerPrefs::SetInt(Keys::UseGlider, shop == &SkinShop::Glider() ? 0 : 1);
            // Without this flag the panel would treat its opening as a first start and set the
            // selected parachute to 0 instead of 2.
            PlayerPrefs::SetInt("UnlockParachute0", 1);  // not the first start
            PlayerPrefs::SetInt(shop->OwnedKey(2), 1);
            PlayerPrefs::SetInt(shop->selectedKey, 2);
        });
        w.Show(*shop, 2);
        const std::string captionBefore = w.CaptionKey(*shop);
        // Taken with the panel open, so that only the press lies between the two snapshots.
        const auto before = w.Prefs();
        w.Press(*shop);
        EXPECT_EQ(w.Prefs(), before);  // not even "UseGlider"
        if (shop != &SkinShop::Character()) {
            EXPECT_EQ(w.CaptionKey(*shop), "Using");
            EXPECT_EQ(captionBefore, "Using");
        }
    }
}

TEST(SkinShopBuy, AnOwnedSkinIsSelectedWithoutPaying) {
    for (const SkinShop* shop : kShops) {
        SCOPED_TRACE(shop->name);
        ShopWorld w([shop] {
            // Enough for any skin, so a wrong charge would go through and show up in the balance.
            PlayerPrefs::SetFloat(Keys::Money, 50000);
            PlayerPrefs::SetInt(shop->OwnedKey(3), 1);
        });
        w.Show(*shop, 3);
        // Owned but not in use, so the button offers no price before the press.
        EXPECT_EQ(w.CaptionKey(*shop), "AlreadyObtained");
        EXPECT_TRUE(w.PriceHidden(*shop));
        w.Press(*shop);
        EXPECT_EQ(shop->StoredSelection(), 3);
        EXPECT_EQ(PlayerPrefs::GetFloat(Keys::Money), 50000.0f);
        // Choosing a character is confirmed with "UseSuccess"; the other two shops show the
        // lasting state "Using".
        EXPECT_EQ(w.CaptionKey(*shop), shop == &SkinShop::Character() ? "UseSuccess" : "Using");
    }
}

// --- Browsing the characters -----------------------------------------------------------------

TEST(SkinShopBrowse, CharacterSixIsSkippedAndTheEndsHold) {
    struct Case {
        int templates;  // lobby preview templates
        int start;      // stored "Skin"
        const char* button;
        int expected;
    };
    // With eight templates 6 is jumped over in both directions, 5 to 7 and 7 to 5, and a stored 6
    // still leads to either neighbour. With seven templates 6 is the last one and can be reached;
    // with six the end is 5.
    const Case cases[] = {
        {8, 5, "NextButton", 7}, {8, 7, "PrevButton", 5}, {8, 4, "NextButton", 5},
        {8, 6, "NextButton", 7}, {8, 6, "PrevButton", 5}, {8, 7, "NextButton", 7},
        {8, 0, "PrevButton", 0}, {7, 5, "NextButton", 6}, {6, 5, "NextButton", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.templates) + " templates, from " + std::to_string(c.start) + " " +
                     c.button);
        ShopWorld w([&] {
            PlayerPrefs::SetInt(Keys::Skin, c.start);
            // Owned as well as selected, so the start character reads "Using" when the button does
            // not move away from it.
            PlayerPrefs::SetInt(SkinShop::Character().OwnedKey(c.start), 1);
        });
        // Shortens the list before the character panel opens, because its length decides where
        // browsing ends.
        w.Lobby().players.resize(static_cast<size_t>(c.templates));
        w.OpenCharacters();
        auto& panel = w.Widget<game::RoyelBodyCotl>(kSkin);
        ASSERT_EQ(panel.index, c.start);
        w.Click(std::string(kSkin) + "/" + c.button);
        EXPECT_EQ(panel.index, c.expected);
        // The lobby's preview follows the browsing, so its name has to carry the same index as the
        // panel.
        ASSERT_TRUE(w.Lobby().player);
        EXPECT_EQ(w.Lobby().player->name(), "Player" + std::to_string(c.expected));
        // The state of the character shown: the start is owned and in use, the others are for sale.
        if (c.expected == c.start) {
            EXPECT_EQ(w.CaptionKey(SkinShop::Character()), "Using");
        } else if (c.expected == 0) {
            EXPECT_EQ(w.CaptionKey(SkinShop::Character()), "AlreadyObtained");
        } else {
            // A character that is for sale has no caption; the price takes its place.
            EXPECT_EQ(w.CaptionKey(SkinShop::Character()), "");
            EXPECT_TRUE(w.PriceShown(SkinShop::Character()));
        }
    }
}

// --- Indices that name no skin ---------------------------------------------------------------

TEST(SkinShopIndices, AStoredSelectionOutsideThePanelIsNotUsed) {
    for (const SkinShop* shop : kShops) {
        // One index below the range and one above it: the panels hold at most thirty skins.
        for (int stored : {-3, 42}) {
            SCOPED_TRACE(std::string(shop->name) + " " + std::to_string(stored));
            ShopWorld w([&] {
                PlayerPrefs::SetInt("UnlockParachute0", 1);  // not the first start
                PlayerPrefs::SetInt(shop->selectedKey, stored);
            });
            // For the characters this presses no browsing button, since the loop in Show() has
            // nothing to do at index 0; the 0 is the panel's own fallback from the stored index.
            w.Show(*shop, 0);
            int shown = shop == &SkinShop::Character() ? w.Widget<game::RoyelBodyCotl>(kSkin).index
                        : shop == &SkinShop::Glider()
                            ? w.Widget<game::GliderPanelManager>(kGlider).matIndex
                            : w.Widget<game::UnbrallaShowPanels>(kParachute).matIndex;
            EXPECT_EQ(shown, 0);
            // Falling back changes only what is shown. The stored number is not corrected by
            // opening the panel.
            EXPECT_EQ(shop->StoredSelection(), stored);  // left as it is until the player chooses
        }
    }
}

TEST(SkinShopIndices, AShowRequestOutsideTheMaterialsIsRefused) {
    ShopWorld w;
    w.Show(SkinShop::Glider(), 4);
    auto& panel = w.Widget<game::GliderPanelManager>(kGlider);
    // The thirty materials have the indices 0 to 29, so 30 and -1 are the nearest values outside
    // them.
    panel.SetParachuteMat(30);
    panel.SetParachuteMat(-1);
    EXPECT_EQ(panel.matIndex, 4);
    // The model keeps its material too; an index that was refused only after dressing it would
    // show here.
    EXPECT_EQ(w.Widget<engine::MeshRenderer>("LobbyGlider/Wing").material()->name, "Glider4");
    // The rule itself refuses an index outside the shop, whatever the caller.
    PlayerPrefs::SetFloat(Keys::Money, 100000);
    const auto before = w.Prefs();
    // The second argument is the number of skins, so index 30 of 30 is one past the last.
    EXPECT_EQ(SkinShop::Glider().BuyOrSelect(30, 30).outcome, SkinShop::Outcome::Refused);
    EXPECT_EQ(SkinShop::Character().BuyOrSelect(-1, 8).outcome, SkinShop::Outcome::Refused);
    EXPECT_EQ(w.Prefs(), before);
}

// --- The parachute panel's first start --------------------------------------------------------

TEST(SkinShopParachutes, TheFirstStartOwnsZeroToFourteenAndSelectsZero) {
    ShopWorld w;
    // Opening the lobby alone must not hand out the free skins; the parachute panel does that when
    // it is first opened.
    EXPECT_FALSE(PlayerPrefs::HasKey("UnlockParachute0"));  // nothing before the panel exists
    w.OpenParachutes();
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(PlayerPrefs::GetInt("UnlockParachute" + std::to_string(i)), 1) << i;
    // Checks for the key itself: the first skin that is not free gets no entry, not even a 0.
    EXPECT_FALSE(PlayerPrefs::HasKey("UnlockParachute15"));
    // The default of -1 shows that selection 0 was really stored.
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::Parachute, -1), 0);
    EXPECT_EQ(w.CaptionKey(SkinShop::Parachute()), "Using");
    ASSERT_TRUE(w.Lobby().player);
    EXPECT_FALSE(w.Lobby().player->activeSelf());  // the panel hides the lobby preview
}

TEST(SkinShopParachutes, AStoredFirstFlagIsNotAFirstStart) {
    // A backend read that lists no free parachute leaves "UnlockParachute0" at 0.
    ShopWorld w([] {
        // The rule asks whether the key exists, not what it holds, so a stored 0 is enough to stop
        // the gift.
        PlayerPrefs::SetInt("UnlockParachute0", 0);
        PlayerPrefs::SetInt(Keys::Parachute, 3);
    });
    w.OpenParachutes();
    EXPECT_EQ(PlayerPrefs::GetInt("UnlockParachute0"), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("UnlockParachute1"));
    // A first start would have put the selection back to 0, so the 3 shows that this part was left
    // out as well.
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::Parachute), 3);
}

// --- Panels opening and closing ----------------------------------------------------------------

TEST(SkinShopPanels, OpeningTellsTheHostAndClosingShowsThePreviewAgain) {
    ShopWorld w;
    // The lobby sends codes while it loads, so they are cleared to leave only those sent by
    // opening the panel.
    engine::HostBridge::Of(w.ctx).ClearCalls();
    w.OpenCharacters();
    std::vector<int> codes;
    for (const engine::HostCall& call : engine::HostBridge::Of(w.ctx).Calls())
        if (call.kind == engine::HostCall::Kind::Item) codes.push_back(call.first);
    // Searched for rather than compared with a list, because other codes may be sent along with
    // it.
    EXPECT_NE(std::find(codes.begin(), codes.end(), game::SendToAndroid::Instance().SelectLevelScene),
              codes.end());

    w.OpenGliders();
    EXPECT_TRUE(w.Shown("LobbyGlider"));
    ASSERT_TRUE(w.Lobby().player);
    // The preview is switched off and not destroyed, so the same handle can be checked as active
    // again after closing.
    EXPECT_FALSE(w.Lobby().player->activeSelf());
    w.Click(std::string(kGlider) + "/CharacterButton");
    EXPECT_FALSE(w.Shown(kGlider));
    EXPECT_FALSE(w.Shown("LobbyGlider"));
    // Closing the glider shop leaves the character panel around it open.
    EXPECT_TRUE(w.Shown(kSkin));
    EXPECT_TRUE(w.Lobby().player->activeSelf());

    // The character panel is still open here, so this only presses the parachute tab.
    w.OpenParachutes();
    EXPECT_TRUE(w.Shown("LobbyParachute"));
    w.Click(std::string(kParachute) + "/CharacterButton");
    EXPECT_FALSE(w.Shown(kParachute));
    EXPECT_FALSE(w.Shown("LobbyParachute"));
    EXPECT_TRUE(w.Lobby().player->activeSelf());
}

TEST(SkinShopPanels, ADataReadRefreshesTheCoinTextOfTheShownPanelsOnly) {
    ShopWorld w([] { PlayerPrefs::SetFloat(Keys::Money, 100); });
    w.OpenGliders();
    auto& account = w.Widget<game::PlayFabController>("PlayFabController");
    // A write to the preferences does not touch the text by itself; the panels read the balance
    // again when the event is raised.
    PlayerPrefs::SetFloat(Keys::Money, 12500);
    // Raised directly in place of a finished backend read, so the panels' listeners are tested
    // alone.
    account.OnGetDataSuccessEvent.Raise();
    EXPECT_EQ(w.MoneyText(SkinShop::Glider()), "12,500");
    // The glider shop lies inside the character panel, so both are open and both listen.
    EXPECT_EQ(w.MoneyText(SkinShop::Character()), "12,500");
    w.Click(std::string(kGlider) + "/CharacterButton");
    PlayerPrefs::SetFloat(Keys::Money, 7);
    account.OnGetDataSuccessEvent.Raise();
    // The old text also shows that the closed panel is not refreshed from elsewhere; it still
    // holds 12,500 while the balance is 7.
    EXPECT_EQ(w.MoneyText(SkinShop::Glider()), "12,500");  // closed: no longer listening
    EXPECT_EQ(w.MoneyText(SkinShop::Character()), "7");
}

// --- The backend --------------------------------------------------------------------------------

TEST(SkinShopBackend, ASignedInPurchaseIsOneUpdateWithTheLoadingIndicatorShown) {
    for (const BuyCase& c : kBuyCases) {
        SCOPED_TRACE(std::string(c.shop->name) + " " + std::to_string(c.index));
        // The context takes ownership of the backend, so this pointer only observes it and is
        // valid as long as w lives.
        RecordingBackend* backend = nullptr;
        ShopWorld w([&] {
            auto owned = std::make_unique<RecordingBackend>();
            backend = owned.get();
            // Signed in before the scene loads, so the purchase finds a session without any login.
            backend->session = "P1";
            engine::Context::Current().Install(std::move(owned));
            PlayerPrefs::SetFloat(Keys::Money, 20000);
        });
        // The indicator has to start hidden, otherwise its showing below would not prove that the
        // purchase raised it.
        ASSERT_FALSE(w.Shown("PlayFabController/Loading"));
        w.Show(*c.shop, c.index);
        w.Press(*c.shop);
        ASSERT_EQ(backend->updates.size(), 1u);
        const auto& data = backend->updates[0].data;
        // For glider 20 this is 20000 - 8000 = 12000, expected in the update as text and in the
        // preferences as a number.
        const float left = 20000.0f - static_cast<float>(c.shop->Price(c.index));
        EXPECT_EQ(data.at("PlayerMoney"), engine::FormatFloat(left));
        const std::string listKey(c.shop->backendListKey);
        // Stops here with a clear failure when the list is missing; at() below would throw
        // instead.
        ASSERT_TRUE(data.count(listKey));
        const auto ids = game::PlayFabController::SplitIds(data.at(listKey));
        // The list can name other owned skins too, such as the free parachutes, so the new one is
        // searched for.
        EXPECT_NE(std::find(ids.begin(), ids.end(), std::to_string(c.index)), ids.end()) << data.at(listKey);
        // Exactly the balance and the list of the one shop: money and ownership travel in a single
        // update and nothing else is sent.
        EXPECT_EQ(data.size(), 2u);
        // Still shown because the recording backend never answers the update.
        EXPECT_TRUE(w.Shown("PlayFabController/Loading"));
        EXPECT_EQ(PlayerPrefs::GetFloat(Keys::Money), left);  // the local purchase is made at once

        // Choosing an owned skin, or failing to pay, writes nothing to the backend.
        w.Press(*c.shop);
        PlayerPrefs::SetFloat(Keys::Money, 0);
        // The neighbour of the bought skin is not owned in any of the cases, not even among the
        // free parachutes, so with no money this press is a failed purchase.
        w.Show(*c.shop, c.index + 1);
        w.Press(*c.shop);
        EXPECT_EQ(backend->updates.size(), 1u);
    }
}

TEST(SkinShopBackend, SignedOutPurchasesStayLocal) {
    RecordingBackend* backend = nullptr;
    ShopWorld w([&] {
        auto owned = std::make_unique<RecordingBackend>();
        backend = owned.get();
        engine::Context::Current().Install(std::move(owned));
        PlayerPrefs::SetFloat(Keys::Money, 20000);
    });
    for (const SkinShop* shop : kShops) {
        // Parachute 21 stands in for 1, which a first start gives away; it still costs 5000. The
        // other two shops use index 1.
        w.Show(*shop, 1 + (shop == &SkinShop::Parachute() ? 20 : 0));
        w.Press(*shop);
    }
    EXPECT_TRUE(backend->updates.empty());
    EXPECT_EQ(backend->reads, 0);
    EXPECT_FALSE(w.Shown("PlayFabController/Loading"));
    // Leaves 9000: one character at 1000, one glider and one parachute at 5000 each, charged
    // locally without a session.
    EXPECT_EQ(PlayerPrefs::GetFloat(Keys::Money), 20000.0f - 1000 - 5000 - 5000);
}

}  // namespace
