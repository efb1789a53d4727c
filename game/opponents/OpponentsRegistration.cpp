#include "game/opponents/OpponentsRegistration.h"

#include "game/opponents/AIMotor.h"
#include "game/opponents/enemies/DownCreatOffline.h"
#include "game/opponents/enemies/Enemy.h"
#include "game/opponents/enemies/EnemyBase.h"
#include "game/opponents/enemies/EnemyCreatTriggerOffline.h"
#include "game/opponents/enemies/EnemySences.h"
#include "game/opponents/enemies/PlayerLocked.h"

namespace game {

void RegisterOpponents(engine::TypeRegistry& reg) {
    RegisterAIMotor(reg);
    // The offline enemies.
    RegisterEnemyBase(reg);
    RegisterEnemy(reg);
    RegisterPlayerLocked(reg);
    RegisterEnemySences(reg);
    RegisterEnemyCreatTriggerOffline(reg);
    RegisterDownCreatOffline(reg);
}

}  // namespace game
