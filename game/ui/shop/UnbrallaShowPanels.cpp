#include "game/ui/shop/UnbrallaShowPanels.h"

#include "engine/core/reflection/TypeRegistry.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/ui/shop/SkinShop.h"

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

void RegisterUnbrallaShowPanels(engine::TypeRegistry& reg) {
    auto parachute = reg.Component<UnbrallaShowPanels>("UnbrallaShowPanels");
    parachute.Field("parachute", &UnbrallaShowPanels::parachute)
        .Field("parachuteMats", &UnbrallaShowPanels::parachuteMats);
    RegisterSkinDevicePanelFields(parachute);
    reg.Method<&UnbrallaShowPanels::SelectedUnbralBtem>("SelectedUnbralBtem");
    reg.Method<&UnbrallaShowPanels::UseThisBedm>("UseThisBedm");
    reg.Method<&UnbrallaShowPanels::CharactedFedBtild>("CharactedFedBtild");
}

}  // namespace game
