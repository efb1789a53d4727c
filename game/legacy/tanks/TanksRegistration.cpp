/*
 * Registers both tank components, the online and the offline one, with one call.
 */
#include "game/legacy/tanks/TanksRegistration.h"

#include "game/legacy/tanks/TankControl.h"
#include "game/legacy/tanks/TankControlOffline.h"

namespace game {

void RegisterTanks(engine::TypeRegistry& reg) {
    RegisterTankControl(reg);
    RegisterTankControlOffline(reg);
}

}  // namespace game
