/*
 * Plays the click before looking at the panel, so a press is heard even when none is set. The
 * warning names the owning object, which helps find the unwired button.
 */
#include "game/ui/shop/PanelOpener.h"

#include "engine/core/base/Log.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "game/ui/lobby/RealKaitngShow.h"

namespace game {

void PanelOpener::Open() {
    PlayButtonClick();
    if (engine::GameObject* target = panel.Get())
        target->SetActive(true);
    else
        engine::LogWarning("PanelOpener on \"" + name() + "\": no panel to open");
}

void RegisterPanelOpener(engine::TypeRegistry& reg) {
    reg.Component<PanelOpener>("PanelOpener").Field("panel", &PanelOpener::panel);
    reg.Method<&PanelOpener::Open>("Open");
}

}  // namespace game
