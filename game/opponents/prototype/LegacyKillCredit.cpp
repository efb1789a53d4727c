#include "game/opponents/prototype/LegacyKillCredit.h"

#include "engine/core/GameObject.h"

namespace game {

bool CreditLegacyKill(engine::GameObject&) {
    return false;
}

}  // namespace game
