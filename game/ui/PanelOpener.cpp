/*
 * Plays the button click, then activates the referenced panel, or logs a warning with this
 * component's name if there is none.
 */
#include "game/ui/PanelOpener.h"

#include "engine/core/Log.h"
#include "game/ui/RealKaitngShow.h"

namespace game {

void PanelOpener::Open() {
    PlayButtonClick();
    if (engine::GameObject* target = panel.Get())
        target->SetActive(true);
    else
        engine::LogWarning("PanelOpener on \"" + name() + "\": no panel to open");
}

}  // namespace game
