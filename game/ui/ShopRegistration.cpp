/*
 * Registers the shop components and the panel opener with their fields and handlers. The glider
 * and parachute panels share the widgets of SkinDevicePanel, so a template helper adds those
 * fields to either registration after the panel's own.
 */
#include "game/ui/ShopRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "game/ui/GliderPanelManager.h"
#include "game/ui/PanelOpener.h"
#include "game/ui/RoyelBodyCotl.h"
#include "game/ui/UnbrallaShowPanels.h"

namespace game {

namespace {

// The widgets both device panels declare (SkinDevicePanel).
template <class Panel>
void DevicePanelFields(engine::ComponentRegistration<Panel> reg) {
    // The pointers name members of the base class while Panel is the derived component, so one
    // list serves both panels, and a widget added to the base needs one new entry here.
    reg.Field("moneyText", &SkinDevicePanel::moneyText)
        .Field("btnCoin", &SkinDevicePanel::btnCoin)
        .Field("textPrice", &SkinDevicePanel::textPrice)
        .Field("useText", &SkinDevicePanel::useText)
        .Field("payText", &SkinDevicePanel::payText)
        .Field("buyBtnText", &SkinDevicePanel::buyBtnText);
}

}  // namespace

void RegisterShops(engine::TypeRegistry& reg) {
    reg.Component<RoyelBodyCotl>("RoyelBodyCotl")
        .Field("money", &RoyelBodyCotl::money)
        .Field("btnCoin", &RoyelBodyCotl::btnCoin)
        .Field("textPrice", &RoyelBodyCotl::textPrice)
        .Field("tip", &RoyelBodyCotl::tip);
    reg.Method<&RoyelBodyCotl::NectRoye>("NectRoye");
    reg.Method<&RoyelBodyCotl::RoyePrev>("RoyePrev");
    reg.Method<&RoyelBodyCotl::NowSeted>("NowSeted");

    // The registration is kept in a variable because it is used twice: for the panel's own fields
    // and then as the argument of DevicePanelFields.
    auto glider = reg.Component<GliderPanelManager>("GliderPanelManager");
    glider.Field("glider", &GliderPanelManager::glider).Field("gliderMats", &GliderPanelManager::gliderMats);
    DevicePanelFields(glider);
    reg.Method<&GliderPanelManager::SetParachuteMat>("SetParachuteMat");
    reg.Method<&GliderPanelManager::OnBuyUseBtnDown>("OnBuyUseBtnDown");
    reg.Method<&GliderPanelManager::OnRoleBtnDown>("OnRoleBtnDown");

    auto parachute = reg.Component<UnbrallaShowPanels>("UnbrallaShowPanels");
    parachute.Field("parachute", &UnbrallaShowPanels::parachute)
        .Field("parachuteMats", &UnbrallaShowPanels::parachuteMats);
    DevicePanelFields(parachute);
    // These three match the glider's handlers in order: show a skin, buy or use it, close the
    // panel.
    reg.Method<&UnbrallaShowPanels::SelectedUnbralBtem>("SelectedUnbralBtem");
    reg.Method<&UnbrallaShowPanels::UseThisBedm>("UseThisBedm");
    reg.Method<&UnbrallaShowPanels::CharactedFedBtild>("CharactedFedBtild");

    reg.Component<PanelOpener>("PanelOpener").Field("panel", &PanelOpener::panel);
    reg.Method<&PanelOpener::Open>("Open");
}

}  // namespace game
