#include "game/opponents/AIMotor.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void AIMotor::SetWeaponOnActive(bool on) {
    weaponOnActive = on;
}

void RegisterAIMotor(engine::TypeRegistry& reg) {
    reg.Component<AIMotor>("AIMotor");
}

}  // namespace game
