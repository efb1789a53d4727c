#include "game/ui/UnbrallaShowPanels.h"

#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/PrefKeys.h"
#include "game/ui/SkinShop.h"

namespace game {

UnbrallaShowPanels::UnbrallaShowPanels() : SkinDevicePanel(SkinShop::Parachute()) {}

void UnbrallaShowPanels::Awake() {
    SkinDevicePanel::Awake();
    // The first-start test asks only whether the first flag exists, as a stored 0 (a backend
    // read that lists none of them) must not hand the free parachutes out again.
    if (!engine::PlayerPrefs::HasKey(Shop().OwnedKey(0))) {
        for (int i = 0; i < FreeParachutes; ++i) engine::PlayerPrefs::SetInt(Shop().OwnedKey(i), 1);
        engine::PlayerPrefs::SetInt(PrefKeys::Parachute, 0);
    }
}

void UnbrallaShowPanels::SelectedUnbralBtem(int MatIndex) {
    ShowSkin(MatIndex);
}

void UnbrallaShowPanels::UseThisBedm() {
    BuyOrUse();
}

void UnbrallaShowPanels::CharactedFedBtild() {
    ClosePanel();
}

}  // namespace game
