/*
 * Drives the character panel from one piece of state, index, which browsing changes and the buy
 * button acts on. Ownership, selection and coins are not cached here: each refresh reads them
 * again through SkinShop or the preferences, so the widgets must be refreshed after a change. The
 * subscription made on enabling is dropped on disabling.
 */
#include "game/ui/shop/RoyelBodyCotl.h"

#include <algorithm>

#include "engine/core/base/Log.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/flow/startup/SendToAndroid.h"
#include "game/ui/account/PlayFabController.h"
#include "game/ui/lobby/RealKaitngShow.h"
#include "game/ui/shop/SkinPanelParts.h"
#include "game/ui/shop/SkinShop.h"

namespace game {

namespace {
// The character index the browsing skips.
constexpr int kSkippedCharacter = 6;
}  // namespace

const SkinShop& RoyelBodyCotl::Shop() {
    return SkinShop::Character();
}

int RoyelBodyCotl::CharacterCount() {
    RealKaitngShow* lobby = RealKaitngShow::Instance().Get();
    return lobby ? static_cast<int>(lobby->players.size()) : 0;
}

// The ownership flag of character 0 is written before RefreshState reads it, so a new profile sees
// that character as owned and not for sale. Only the panel's own widgets are set here; the lobby
// preview is replaced when the player browses.
void RoyelBodyCotl::OnEnable() {
    // Character 0 is everyone's from the start.
    engine::PlayerPrefs::SetInt(Shop().OwnedKey(0), 1);
    RefreshMoney();
    index = Shop().ShownSelection(CharacterCount());
    RefreshState();
    if (PlayFabController* account = PlayFabController::_instance().Get())
        dataToken_ = account->OnGetDataSuccessEvent.Subscribe(*this, [this] { RefreshMoney(); });
    SendToAndroid& host = SendToAndroid::Instance();
    host.SendToAndroidWithItemInfo(host.SelectLevelScene);
}

// The token from OnEnable identifies the subscription to remove. It is cleared afterwards so that
// an old token is not used again.
void RoyelBodyCotl::OnDisable() {
    if (PlayFabController* account = PlayFabController::_instance().Get())
        account->OnGetDataSuccessEvent.Unsubscribe(dataToken_);
    dataToken_ = 0;
}

void RoyelBodyCotl::NectRoye() {
    PlayButtonClick();
    // From 7 a step back asks for 5. From 0 it asks for -1, which ShowIndex clamps to 0, so
    // browsing stops at the ends and does not wrap round.
    ShowIndex(index == kSkippedCharacter + 1 ? kSkippedCharacter - 1 : index - 1);
}

void RoyelBodyCotl::RoyePrev() {
    PlayButtonClick();
    ShowIndex(index == kSkippedCharacter - 1 ? kSkippedCharacter + 1 : index + 1);
}

void RoyelBodyCotl::ShowIndex(int next) {
    int count = CharacterCount();
    // This must come before the clamp: with a count of 0 the upper bound would be -1, below the
    // lower bound, which std::clamp does not allow.
    if (count <= 0) {
        engine::LogWarning("RoyelBodyCotl: the lobby has no characters to show");
        return;
    }
    // index changes before RefreshState and PlayerChange, so the button and the preview describe
    // the same character.
    index = std::clamp(next, 0, count - 1);
    RefreshState();
    if (RealKaitngShow* lobby = RealKaitngShow::Instance().Get()) lobby->PlayerChange(index);
}

// Leaves the decision to BuyOrSelect and shows its outcome. A refusal returns early and leaves the
// widgets as they were. The coin text is refreshed only after a purchase, the one outcome that
// changes the balance.
void RoyelBodyCotl::NowSeted() {
    PlayButtonClick();
    SkinShop::Result result = Shop().BuyOrSelect(index, CharacterCount());
    switch (result.outcome) {
        case SkinShop::Outcome::Refused:
            return;
        case SkinShop::Outcome::Bought:
            RefreshMoney();
            [[fallthrough]];
        case SkinShop::Outcome::Selected:
        case SkinShop::Outcome::AlreadySelected:
            ShowSkinCaption(tip, "UseSuccess");
            break;
        case SkinShop::Outcome::LackOfMoney:
            ShowSkinCaption(tip, "LackOfMoney");
            break;
    }
    SetPriceShown(false);
}

void RoyelBodyCotl::RefreshState() {
    if (Shop().Owned(index)) {
        ShowSkinCaption(tip, Shop().IsSelected(index) ? "Using" : "AlreadyObtained");
        SetPriceShown(false);
    } else {
        ShowSkinCaption(tip, "");
        SetPriceShown(true);
    }
}

void RoyelBodyCotl::RefreshMoney() {
    ShowSkinMoney(money);
}

void RoyelBodyCotl::SetPriceShown(bool shown) {
    SetWidgetEnabled(btnCoin, shown);
    SetWidgetEnabled(textPrice, shown);
}

void RegisterRoyelBodyCotl(engine::TypeRegistry& reg) {
    reg.Component<RoyelBodyCotl>("RoyelBodyCotl")
        .Field("money", &RoyelBodyCotl::money)
        .Field("btnCoin", &RoyelBodyCotl::btnCoin)
        .Field("textPrice", &RoyelBodyCotl::textPrice)
        .Field("tip", &RoyelBodyCotl::tip);
    reg.Method<&RoyelBodyCotl::NectRoye>("NectRoye");
    reg.Method<&RoyelBodyCotl::RoyePrev>("RoyePrev");
    reg.Method<&RoyelBodyCotl::NowSeted>("NowSeted");
}

}  // namespace game
