/*
 * Looks for a LegacyPlayer component on the given object and, if present, passes the kill to it.
 */
#include "game/opponents/prototype/LegacyKillCredit.h"

#include "engine/core/objects/GameObject.h"
#include "game/legacy/LegacyPlayer.h"

namespace game {

bool CreditLegacyKill(engine::GameObject& who) {
    auto* legacy = who.GetComponent<LegacyPlayer>();
    if (!legacy) return false;
    legacy->AddKillCount();
    return true;
}

}  // namespace game
