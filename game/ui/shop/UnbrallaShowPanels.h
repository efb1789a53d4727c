#pragma once
// UnbrallaShowPanels: the lobby's parachute skin panel (SkinShop::Parachute(): parachutes 0 to
// 23 cost 5000 coins, 24 and above 8000; "Parachute" holds the selection, "UnlockParachute" +
// index the ownership flags). Choosing or buying a parachute sets "UseGlider" to 0, so the
// player jumps with a parachute; buying does not select it, a second press does.
//
// Parachutes 0 to 14 are free: at creation, on the very first start (no "UnlockParachute0"
// stored), their flags are set to 1 and "Parachute" to 0.
// SkinDevicePanel has the rest of the panel's behaviour; this class names its scene fields and
// handlers.
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Object.h"
#include "engine/render/Material.h"
#include "game/ui/shop/SkinDevicePanel.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class UnbrallaShowPanels : public SkinDevicePanel {
  public:
    static constexpr int FreeParachutes = 15;  // 0..14 owned from the first start

    // --- Set in the scene (with SkinDevicePanel's widgets) -----------------------------------
    engine::Ref<engine::GameObject> parachute;    // the parachute display model
    std::vector<engine::Material> parachuteMats;  // one per parachute skin, by index

    UnbrallaShowPanels();

    void Awake() override;

    // Shows parachute MatIndex on the display model and the button.
    void SelectedUnbralBtem(int MatIndex);
    // Buys or selects the parachute shown.
    void UseThisBedm();
    // Closes the parachute panel.
    void CharactedFedBtild();

  protected:
    engine::GameObject* DisplayModel() const override { return parachute.Get(); }
    const std::vector<engine::Material>& Materials() const override { return parachuteMats; }
};

// Registers UnbrallaShowPanels's configurable fields and the methods called on it by name.
void RegisterUnbrallaShowPanels(engine::TypeRegistry& registry);

}  // namespace game
