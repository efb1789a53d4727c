#pragma once
// RoyelBodyCotl: the lobby's character skin panel. It shows one character at a time, lets the
// player step through them, and buys or selects the one shown (SkinShop::Character(): 1000
// coins each, "Skin" holds the selection, the bare index is the ownership flag).
//
// When enabled: character 0 is marked owned, the coin text shows "Money", index = "Skin", the
// button shows that character's state, the panel listens to the account controller's data
// read (refreshing the coin text) and tells the host SelectLevelScene (4).
//
// Browsing (NectRoye back, RoyePrev forward, the names swapped as the buttons are wired):
// index 6 is skipped (5 <-> 7), and the result is clamped to the lobby's character templates
// (RealKaitngShow::players), so with fewer than 8 a step forward from 5 lands on the last one.
// The lobby preview is replaced by the character shown. The number of characters is the
// lobby's template list; without a lobby the panel has no characters and refuses to act.
//
// Button state: owned -> caption "Using" when it is the selected one, else "AlreadyObtained",
// coin icon and price label off; not owned -> caption empty, coin icon and price label on.
// Pressing (NowSeted): selected or bought -> "UseSuccess"; too few coins -> "LackOfMoney"; both
// turn the coin icon and price label off. The price label's text is scene data.
//
// A "Skin" that names no character (a hand-edited profile, a lobby with fewer templates) is
// not shown: the panel starts at character 0 and leaves the stored value alone.
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/language/Localization.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class SkinShop;

class RoyelBodyCotl : public engine::Component {
  public:
    // --- Set in the scene --------------------------------------------------------------------
    engine::Ref<engine::Text> money;      // coin balance
    engine::Ref<engine::Image> btnCoin;   // the coin icon of the buy button
    engine::Ref<engine::Text> textPrice;  // the price label
    engine::Ref<Localization> tip;        // the button caption and tip
    // --- Run time ------------------------------------------------------------------------------
    int index = 0;  // the character shown

    static const SkinShop& Shop();

    void OnEnable() override;
    void OnDisable() override;

    void NectRoye();  // the previous character
    void RoyePrev();  // the next character
    void NowSeted();  // buy or select the shown character

    // The number of characters: the lobby's preview templates (0 without a lobby).
    static int CharacterCount();

  private:
    void ShowIndex(int next);
    void RefreshState();
    void RefreshMoney();
    void SetPriceShown(bool shown);

    int dataToken_ = 0;
};

// Registers RoyelBodyCotl's configurable fields and the methods called on it by name.
void RegisterRoyelBodyCotl(engine::TypeRegistry& registry);

}  // namespace game
