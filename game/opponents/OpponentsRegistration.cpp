#include "game/opponents/OpponentsRegistration.h"

#include "game/opponents/AIMotor.h"

namespace game {

void RegisterOpponents(engine::TypeRegistry& reg) {
    RegisterAIMotor(reg);
}

}  // namespace game
