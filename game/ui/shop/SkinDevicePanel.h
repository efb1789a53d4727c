#pragma once
// SkinDevicePanel: what the glider panel (GliderPanelManager) and the parachute panel
// (UnbrallaShowPanels) share. Each shows a display model dressed in the skin shown, and a
// buy/use button for it; the rule behind the button is SkinShop's, configured per panel.
//
// At creation pMesh = the mesh renderer of the display model's second child. When enabled:
// the lobby preview is hidden, the coin text shows "Money", the display model is shown, and
// the stored selection is shown (a stored index that names no skin of the panel shows 0); the
// panel listens to the account controller's data read, refreshing the coin text. When
// disabled: the display model is hidden and the panel stops listening.
//
// Showing skin i (ShowSkin): the model takes the panel's material i and the button state:
//   owned     caption "Using" when i is the selected one, else "AlreadyObtained"; the "use"
//             text on; the "buy" text, coin icon and price label off;
//   not owned caption empty; the "use" text off; the "buy" text, coin icon and price label
//             on, the label showing the price of i.
// An index outside the panel's materials is refused (logged) and nothing changes.
//
// Pressing the button (BuyOrUse) on the skin shown: selected already -> nothing; owned ->
// selected, button refreshed; bought -> coin text refreshed, button refreshed (owned, not
// selected); too few coins -> caption "LackOfMoney", coin icon and price label off.
//
// Closing (ClosePanel) hides the panel and shows the lobby preview again, which opening hid.
//
// The number of skins is the length of the panel's material list (scene data).
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Object.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/language/Localization.h"

namespace game {

class SkinShop;

class SkinDevicePanel : public engine::Component {
  public:
    // --- Set in the scene --------------------------------------------------------------------
    engine::Ref<engine::Text> moneyText;
    engine::Ref<engine::Image> btnCoin;    // the coin icon of the buy button
    engine::Ref<engine::Text> textPrice;   // the price label
    engine::Ref<engine::Text> useText;     // the "use" caption
    engine::Ref<engine::Text> payText;     // the "buy" caption
    engine::Ref<Localization> buyBtnText;  // the button's state caption
    // --- Found at creation ---------------------------------------------------------------------
    engine::Ref<engine::MeshRenderer> pMesh;
    // --- Run time ------------------------------------------------------------------------------
    int matIndex = 0;  // the skin shown

    explicit SkinDevicePanel(const SkinShop& shop) : shop_(shop) {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    const SkinShop& Shop() const { return shop_; }
    int SkinCount() const { return static_cast<int>(Materials().size()); }

  protected:
    virtual engine::GameObject* DisplayModel() const = 0;
    virtual const std::vector<engine::Material>& Materials() const = 0;

    void ShowSkin(int MatIndex);
    void BuyOrUse();
    void ClosePanel();

  private:
    void RefreshState();
    void RefreshMoney();

    const SkinShop& shop_;
    int dataToken_ = 0;
};

// Registers the widget fields both device panels declare; each panel's own registration calls
// it on its component registration.
template <class Panel>
void RegisterSkinDevicePanelFields(engine::ComponentRegistration<Panel> reg) {
    reg.Field("moneyText", &SkinDevicePanel::moneyText)
        .Field("btnCoin", &SkinDevicePanel::btnCoin)
        .Field("textPrice", &SkinDevicePanel::textPrice)
        .Field("useText", &SkinDevicePanel::useText)
        .Field("payText", &SkinDevicePanel::payText)
        .Field("buyBtnText", &SkinDevicePanel::buyBtnText);
}

}  // namespace game
