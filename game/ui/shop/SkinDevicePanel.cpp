/*
 * Runs a skin panel over a display model, a material list and the shop given at construction.
 * Opening, browsing and buying all meet in matIndex: ShowSkin sets it after a range check, and
 * BuyOrUse and RefreshState act on it. Awake has to find the mesh before skins can appear on the
 * model; without it the button still works.
 */
#include "game/ui/shop/SkinDevicePanel.h"

#include <string>

#include "engine/core/base/Log.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/objects/Transform.h"
#include "game/ui/account/PlayFabController.h"
#include "game/ui/lobby/RealKaitngShow.h"
#include "game/ui/shop/SkinPanelParts.h"
#include "game/ui/shop/SkinShop.h"

namespace game {

void SkinDevicePanel::Awake() {
    engine::GameObject* model = DisplayModel();
    const auto* children = model ? &model->transform().children() : nullptr;
    // The skin goes on the child at position 1, so the order of the model's children matters, and
    // a model with fewer than two leaves pMesh unset.
    if (children && children->size() >= 2)
        pMesh = (*children)[1]->gameObject().GetComponent<engine::MeshRenderer>();
    if (!pMesh)
        engine::LogWarning(
            name() +
            ": the display model has no mesh renderer on its second child; skins are not shown on it");
}

void SkinDevicePanel::OnEnable() {
    if (RealKaitngShow* lobby = RealKaitngShow::Instance().Get()) lobby->SetPlayActiveStatus(false);
    RefreshMoney();
    if (engine::GameObject* model = DisplayModel()) model->SetActive(true);
    // With no materials even index 0 is invalid, so nothing is shown. Otherwise a stored 30 in a
    // panel of 24 skins becomes 0, which ShowSkin accepts.
    if (SkinCount() > 0) ShowSkin(shop_.ShownSelection(SkinCount()));
    if (PlayFabController* account = PlayFabController::_instance().Get())
        dataToken_ = account->OnGetDataSuccessEvent.Subscribe(*this, [this] { RefreshMoney(); });
}

void SkinDevicePanel::OnDisable() {
    if (engine::GameObject* model = DisplayModel()) model->SetActive(false);
    if (PlayFabController* account = PlayFabController::_instance().Get())
        account->OnGetDataSuccessEvent.Unsubscribe(dataToken_);
    dataToken_ = 0;
}

// The range check protects the material lookup below. A refused index leaves matIndex alone, so
// the button keeps acting on the skin the player sees.
void SkinDevicePanel::ShowSkin(int MatIndex) {
    if (MatIndex < 0 || MatIndex >= SkinCount()) {
        engine::LogWarning(name() + ": no " + std::string(shop_.name) + " skin " +
                           engine::FormatInt(MatIndex) + " (" + engine::FormatInt(SkinCount()) +
                           " in the panel)");
        return;
    }
    matIndex = MatIndex;
    if (engine::MeshRenderer* mesh = pMesh.Get())
        mesh->SetMaterial(Materials()[static_cast<size_t>(MatIndex)]);
    RefreshState();
}

// After a purchase RefreshState gives "AlreadyObtained" when the shop does not select on buying;
// the next press then selects the skin and the caption becomes "Using".
void SkinDevicePanel::BuyOrUse() {
    PlayButtonClick();
    SkinShop::Result result = shop_.BuyOrSelect(matIndex, SkinCount());
    switch (result.outcome) {
        case SkinShop::Outcome::Refused:
        case SkinShop::Outcome::AlreadySelected:
            return;
        case SkinShop::Outcome::Bought:
            RefreshMoney();
            RefreshState();
            return;
        case SkinShop::Outcome::Selected:
            RefreshState();
            return;
        case SkinShop::Outcome::LackOfMoney:
            // RefreshState is not called here because it would empty this caption and turn the
            // price back on. The message stays until the next refresh, such as when another skin
            // is shown.
            ShowSkinCaption(buyBtnText, "LackOfMoney");
            SetWidgetEnabled(btnCoin, false);
            SetWidgetEnabled(textPrice, false);
            return;
    }
}

void SkinDevicePanel::ClosePanel() {
    PlayButtonClick();
    gameObject().SetActive(false);
    // OnDisable hides the display model but does not restore the lobby preview, so a panel hidden
    // by other means than this method leaves the preview off.
    if (RealKaitngShow* lobby = RealKaitngShow::Instance().Get()) lobby->SetPlayActiveStatus(true);
}

// The price text is written only for a skin not yet owned; for an owned one the label is switched
// off and keeps its old text.
void SkinDevicePanel::RefreshState() {
    const bool owned = shop_.Owned(matIndex);
    if (owned) {
        ShowSkinCaption(buyBtnText, shop_.IsSelected(matIndex) ? "Using" : "AlreadyObtained");
    } else {
        ShowSkinCaption(buyBtnText, "");
        if (engine::Text* label = textPrice.Get()) label->text = std::string(shop_.PriceLabel(matIndex));
    }
    SetWidgetEnabled(useText, owned);
    SetWidgetEnabled(payText, !owned);
    SetWidgetEnabled(btnCoin, !owned);
    SetWidgetEnabled(textPrice, !owned);
}

void SkinDevicePanel::RefreshMoney() {
    ShowSkinMoney(moneyText);
}

}  // namespace game
