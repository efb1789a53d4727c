/*
 * Decides what a press on a skin does, using three constant shop records that differ only in keys,
 * prices and two choice settings. BuyOrSelect checks the index, then ownership, then the balance,
 * and writes preferences only once a step is allowed. A purchase is stored locally first and then
 * offered to the account controller. The outcome tells the panel which widgets to refresh.
 */
#include "game/ui/shop/SkinShop.h"

#include <cmath>

#include "engine/core/base/Log.h"
#include "engine/core/base/NumberText.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/ui/account/PlayFabController.h"

namespace game {

namespace {

// The price tables, bands in rising index order.
constexpr SkinPriceBand kCharacterPrices[] = {{0, 1000, ""}};
// Each entry gives the first index of its band, so glider 14 costs 5000, 15 costs 8000 and 24
// costs 10000. The number is what is charged and the label is what is shown, so change both
// together.
constexpr SkinPriceBand kGliderPrices[] = {{0, 5000, "5,000"}, {15, 8000, "8,000"}, {24, 10000, "10,000"}};
constexpr SkinPriceBand kParachutePrices[] = {{0, 5000, "5,000"}, {24, 8000, "8,000"}};

// The record keeps views of the names and price tables, not copies, so whatever is passed in must
// live as long as the shop. The tables above are constants and do.
constexpr SkinShop MakeShop(std::string_view name, std::string_view selectedKey, std::string_view ownedWord,
                            std::string_view listKey, std::span<const SkinPriceBand> prices, int useGlider,
                            bool selectOnBuy) {
    SkinShop shop;
    shop.name = name;
    shop.selectedKey = selectedKey;
    shop.ownedWord = ownedWord;
    shop.backendListKey = listKey;
    shop.prices = prices;
    shop.useGliderOnChoice = useGlider;
    shop.selectOnBuy = selectOnBuy;
    return shop;
}

// The -1 leaves "UseGlider" untouched, and true makes a bought character the selected one at once.
constexpr SkinShop kCharacterShop =
    MakeShop("character", PrefKeys::Skin, "", PrefKeys::CharacterID, kCharacterPrices, -1, true);
constexpr SkinShop kGliderShop =
    MakeShop("glider", PrefKeys::Glider, PrefKeys::UnlockGlider, PrefKeys::GliderID, kGliderPrices, 1, false);
constexpr SkinShop kParachuteShop = MakeShop("parachute", PrefKeys::Parachute, PrefKeys::UnlockParachute,
                                             PrefKeys::ParachuteID, kParachutePrices, 0, false);

// The last band whose first index is not above the given one wins, which is why the tables must
// rise. For parachute 23 only the band at 0 matches; for 24 the second replaces it. The table must
// not be empty, and an index below every band gets the first.
const SkinPriceBand& BandOf(std::span<const SkinPriceBand> prices, int index) {
    const SkinPriceBand* band = &prices.front();
    for (const SkinPriceBand& b : prices)
        if (index >= b.firstIndex) band = &b;
    return *band;
}

}  // namespace

const SkinShop& SkinShop::Character() {
    return kCharacterShop;
}
const SkinShop& SkinShop::Glider() {
    return kGliderShop;
}
const SkinShop& SkinShop::Parachute() {
    return kParachuteShop;
}

// An empty ownedWord chooses the character key form; other shops combine their word with the
// index. These keys name saved flags, so changing them would lose existing ownership.
std::string SkinShop::OwnedKey(int index) const {
    return ownedWord.empty() ? PrefKeys::CharacterOwned(index) : PrefKeys::Composite(ownedWord, index);
}

int SkinShop::Price(int index) const {
    return BandOf(prices, index).price;
}

std::string_view SkinShop::PriceLabel(int index) const {
    return BandOf(prices, index).label;
}

bool SkinShop::Owned(int index) const {
    return engine::PlayerPrefs::GetInt(OwnedKey(index), 0) == 1;
}

int SkinShop::StoredSelection() const {
    return engine::PlayerPrefs::GetInt(selectedKey, 0);
}

// The stored value is not corrected, so a selection beyond a short list becomes valid again if the
// list grows. With a count of 0 the result is still 0, so callers must check for an empty list
// themselves.
int SkinShop::ShownSelection(int count) const {
    int stored = StoredSelection();
    if (stored >= 0 && stored < count) return stored;
    engine::LogWarning("SkinShop: stored " + std::string(name) + " " + engine::FormatInt(stored) +
                       " is not one of " + engine::FormatInt(count) + " skins; showing 0");
    return 0;
}

SkinShop::Result SkinShop::BuyOrSelect(int index, int count) const {
    Result result;
    float money = engine::PlayerPrefs::GetFloat(PrefKeys::Money, 0.0f);
    // Set before any return, so a refusal or a lack of coins also reports the current balance.
    result.balance = money;
    if (index < 0 || index >= count) {
        engine::LogWarning("SkinShop: no " + std::string(name) + " " + engine::FormatInt(index) + " (" +
                           engine::FormatInt(count) + " in the shop); nothing bought or selected");
        return result;
    }
    auto applyUseGlider = [this] {
        if (useGliderOnChoice >= 0) engine::PlayerPrefs::SetInt(PrefKeys::UseGlider, useGliderOnChoice);
    };
    // Ownership is tested before the price, so pressing on an owned skin never charges for it
    // again.
    if (Owned(index)) {
        if (IsSelected(index)) {
            result.outcome = Outcome::AlreadySelected;
            return result;
        }
        engine::PlayerPrefs::SetInt(selectedKey, index);
        applyUseGlider();
        result.outcome = Outcome::Selected;
        return result;
    }
    const int price = Price(index);
    // A NaN balance fails this test too: an unreadable wallet buys nothing.
    if (!(money >= static_cast<float>(price))) {
        result.outcome = Outcome::LackOfMoney;
        return result;
    }
    // A balance equal to the price is enough: 5000 coins buy glider 3 and leave 0, while 4999 end
    // in LackOfMoney above.
    const float balance = money - static_cast<float>(price);
    engine::PlayerPrefs::SetFloat(PrefKeys::Money, balance);
    engine::PlayerPrefs::SetInt(OwnedKey(index), 1);
    if (selectOnBuy) engine::PlayerPrefs::SetInt(selectedKey, index);
    applyUseGlider();
    result.outcome = Outcome::Bought;
    result.balance = balance;

    // The local writes are already done, so the result stays Bought whatever happens here.
    // backendSent remains false when nobody is signed in or there is no controller, and otherwise
    // takes what UpdatePurchase returns.
    if (PlayFabController::IsSignedIn()) {
        if (PlayFabController* account = PlayFabController::_instance().Get()) {
            result.backendSent = account->UpdatePurchase(backendListKey, index, balance);
        } else {
            engine::LogWarning("SkinShop: signed in, but the lobby has no account controller; the " +
                               std::string(name) + " purchase stays local");
        }
    }
    return result;
}

}  // namespace game
