/*
 * Passes the caller's registry to five registration functions in turn; a HUD component added later
 * needs its own call here to be registered with them.
 */
#include "game/ui/hud/HudRegistration.h"

#include "game/ui/hud/GameOnThePadPanel.h"
#include "game/ui/hud/Indicators.h"
#include "game/ui/hud/SoundDirHide.h"
#include "game/ui/hud/UiController.h"
#include "game/ui/hud/curWeapon.h"

namespace game {

void RegisterHud(engine::TypeRegistry& reg) {
    RegisterGameOnThePadPanel(reg);
    RegistercurWeapon(reg);
    RegisterIndicators(reg);
    RegisterSoundDirHide(reg);
    RegisterUiController(reg);
}

}  // namespace game
