#pragma once
// GliderPanelManager: the lobby's glider skin panel (SkinShop::Glider(): gliders 0 to 14 cost
// 5000 coins, 15 to 23 cost 8000, 24 and above 10000; "Glider" holds the selection,
// "UnlockGlider" + index the ownership flags). Choosing or buying a glider sets "UseGlider" to 1,
// so the player jumps with a glider; buying does not select it, a second press does.
// SkinDevicePanel has the panel's behaviour; this class names its scene fields and handlers.
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Object.h"
#include "engine/render/Material.h"
#include "game/ui/shop/SkinDevicePanel.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class GliderPanelManager : public SkinDevicePanel {
  public:
    // --- Set in the scene (with SkinDevicePanel's widgets) -----------------------------------
    engine::Ref<engine::GameObject> glider;    // the glider display model
    std::vector<engine::Material> gliderMats;  // one per glider skin, by index

    GliderPanelManager();

    // Shows glider MatIndex on the display model and the button.
    void SetParachuteMat(int MatIndex);
    // Buys or selects the glider shown.
    void OnBuyUseBtnDown();
    // Closes the glider panel.
    void OnRoleBtnDown();

  protected:
    engine::GameObject* DisplayModel() const override { return glider.Get(); }
    const std::vector<engine::Material>& Materials() const override { return gliderMats; }
};

// Registers GliderPanelManager's configurable fields and the methods called on it by name.
void RegisterGliderPanelManager(engine::TypeRegistry& registry);

}  // namespace game
