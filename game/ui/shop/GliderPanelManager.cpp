/*
 * Ties the shared skin panel behaviour to the glider shop: the constructor picks the shop, and
 * each handler passes straight to a base class method.
 */
#include "game/ui/shop/GliderPanelManager.h"

#include "engine/core/reflection/TypeRegistry.h"
#include "game/ui/shop/SkinShop.h"

namespace game {

GliderPanelManager::GliderPanelManager() : SkinDevicePanel(SkinShop::Glider()) {}

// An index with no entry in gliderMats is refused by ShowSkin, so the glider shown before stays
// current.
void GliderPanelManager::SetParachuteMat(int MatIndex) {
    ShowSkin(MatIndex);
}

void GliderPanelManager::OnBuyUseBtnDown() {
    BuyOrUse();
}

void GliderPanelManager::OnRoleBtnDown() {
    ClosePanel();
}

void RegisterGliderPanelManager(engine::TypeRegistry& reg) {
    auto glider = reg.Component<GliderPanelManager>("GliderPanelManager");
    glider.Field("glider", &GliderPanelManager::glider).Field("gliderMats", &GliderPanelManager::gliderMats);
    RegisterSkinDevicePanelFields(glider);
    reg.Method<&GliderPanelManager::SetParachuteMat>("SetParachuteMat");
    reg.Method<&GliderPanelManager::OnBuyUseBtnDown>("OnBuyUseBtnDown");
    reg.Method<&GliderPanelManager::OnRoleBtnDown>("OnRoleBtnDown");
}

}  // namespace game
