#pragma once
// SkinShop: the one buy-or-select rule of the lobby's three skin shops, and the record that
// configures it for each shop (characters, gliders, parachutes).
//
// A shop is data: the preference key of its selection ("Skin", "Glider", "Parachute"), the word
// of its ownership flags ("UnlockGlider" + index; characters use the bare index), its owned-id
// list on the backend ("CharacterID", "GliderID", "ParachuteID"), its price bands, and what a
// choice does to "UseGlider" (a glider sets 1, a parachute 0, a character leaves it alone).
// The panels (RoyelBodyCotl, GliderPanelManager, UnbrallaShowPanels) only turn the outcome
// into captions and widget states.
//
// BuyOrSelect(index, count), on a shop that has `count` skins:
//   - an index outside 0..count-1 is refused (logged) and nothing changes: a selection or a
//     flag read from the preferences or the backend never makes a panel act on a skin it
//     does not have;
//   - owned and already selected: nothing changes (not even "UseGlider");
//   - owned: the selection becomes index, and "UseGlider" is written when the shop sets it;
//   - not owned, "Money" >= price: "Money" -= price, the flag becomes 1, "UseGlider" as above,
//     and the character shop also selects the bought skin. When a player is signed in, the
//     purchase then goes to the backend as ONE update (new balance and grown owned list
//     together, through PlayFabController::UpdatePurchase, which also shows the loading
//     indicator), so the backend can never hold the balance without the item. A failed or
//     impossible backend write leaves the local purchase standing (logged);
//   - not owned, "Money" < price (or unreadable): nothing changes.
// Every step reads the preferences afresh; the shop holds no state.
//
// Ownership is the flag value 1 exactly (absent or any other value: not owned).
#include <span>
#include <string>
#include <string_view>

namespace game {

// One band of a price table: every index from `firstIndex` up to the next band's costs `price`.
struct SkinPriceBand {
    int firstIndex;
    int price;               // coins
    std::string_view label;  // the price label's text; empty: the scene sets it
};

class SkinShop {
  public:
    enum class Outcome {
        Refused,          // no such skin in this shop
        AlreadySelected,  // owned and in use: nothing changed
        Selected,         // owned, now in use
        Bought,           // paid for and flagged owned
        LackOfMoney,      // the balance does not cover the price: nothing changed
    };
    struct Result {
        Outcome outcome = Outcome::Refused;
        float balance = 0;         // "Money" after the step
        bool backendSent = false;  // the purchase update went to the backend
    };

    // The three shops.
    static const SkinShop& Character();
    static const SkinShop& Glider();
    static const SkinShop& Parachute();

    std::string_view name;            // for log lines: "character", "glider", "parachute"
    std::string_view selectedKey;     // preference of the selected index
    std::string_view ownedWord;       // composite-key word of the flags; empty: bare index
    std::string_view backendListKey;  // the backend's owned-id list
    std::span<const SkinPriceBand> prices;
    int useGliderOnChoice = -1;  // "UseGlider" written on a choice or purchase; -1: none
    bool selectOnBuy = false;    // a purchase also selects the skin

    std::string OwnedKey(int index) const;
    // The price of skin `index` (index >= 0).
    int Price(int index) const;
    std::string_view PriceLabel(int index) const;

    bool Owned(int index) const;
    // The stored selection, read raw (default 0).
    int StoredSelection() const;
    // The stored selection when it names one of `count` skins, else 0 (logged).
    int ShownSelection(int count) const;
    bool IsSelected(int index) const { return StoredSelection() == index; }

    Result BuyOrSelect(int index, int count) const;
};

}  // namespace game
