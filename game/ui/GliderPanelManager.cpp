/*
 * Forwards the glider panel's handlers to the logic inherited from SkinDevicePanel, which is
 * constructed with the glider shop's data.
 */
#include "game/ui/GliderPanelManager.h"

#include "game/ui/SkinShop.h"

namespace game {

GliderPanelManager::GliderPanelManager() : SkinDevicePanel(SkinShop::Glider()) {}

void GliderPanelManager::SetParachuteMat(int MatIndex) {
    ShowSkin(MatIndex);
}

void GliderPanelManager::OnBuyUseBtnDown() {
    BuyOrUse();
}

void GliderPanelManager::OnRoleBtnDown() {
    ClosePanel();
}

}  // namespace game
