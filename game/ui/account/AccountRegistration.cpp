/*
 * Forwards to the registration functions declared with the controller and the panel, controller
 * first.
 */
#include "game/ui/account/AccountRegistration.h"

#include "game/ui/account/InfoPlayfabLogined.h"
#include "game/ui/account/PlayFabController.h"

namespace game {

void RegisterAccount(engine::TypeRegistry& reg) {
    RegisterPlayFabController(reg);
    RegisterInfoPlayfabLogined(reg);
}

}  // namespace game
