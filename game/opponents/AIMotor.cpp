#include "game/opponents/AIMotor.h"

namespace game {

void AIMotor::SetWeaponOnActive(bool on) {
    weaponOnActive = on;
}

}  // namespace game
