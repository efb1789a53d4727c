/*
 * Enters the opponent components into one type registry, which the caller owns and passes in by
 * reference. Control runs straight through a list of calls, with no branch and no result checked.
 * Each part binds its own name and fields in its own register function, so this list holds just
 * the order: online bots and their helpers, then the offline enemies, then the prototype enemy.
 */
#include "game/opponents/OpponentsRegistration.h"

#include "game/opponents/AIMotor.h"
#include "game/opponents/bots/AIAnim.h"
#include "game/opponents/bots/AIDeathDrop.h"
#include "game/opponents/bots/AIHead.h"
#include "game/opponents/bots/CharacterTargetList.h"
#include "game/opponents/enemies/DownCreatOffline.h"
#include "game/opponents/enemies/Enemy.h"
#include "game/opponents/enemies/EnemyBase.h"
#include "game/opponents/enemies/EnemyCreatTriggerOffline.h"
#include "game/opponents/enemies/EnemySences.h"
#include "game/opponents/enemies/PlayerLocked.h"
#include "game/opponents/guns/EnemyAudio.h"
#include "game/opponents/guns/EnemyWeapon.h"
#include "game/opponents/paratroopers/DownCreat.h"
#include "game/opponents/paratroopers/EnemyCreatTrigger.h"
#include "game/opponents/paths/AIPath.h"
#include "game/opponents/paths/AIWayPaths.h"
#include "game/opponents/paths/Paths.h"
#include "game/opponents/prototype/EnemyBehaviorState.h"
#include "game/opponents/prototype/EnemyController.h"

namespace game {

// AIWeapon has no call here because it is a plain record owned by its bot, not a component.
void RegisterOpponents(engine::TypeRegistry& reg) {
    RegisterAIMotor(reg);
    RegisterAIAnim(reg);
    RegisterAIDeathDrop(reg);
    RegisterAIHead(reg);
    RegisterCharacterTargetList(reg);
    RegisterEnemyWeapon(reg);
    RegisterEnemyAudio(reg);
    RegisterEnemyCreatTrigger(reg);
    RegisterPaths(reg);
    RegisterAIPath(reg);
    RegisterAIWayPaths(reg);
    RegisterDownCreat(reg);
    // The offline enemies.
    RegisterEnemyBase(reg);
    RegisterEnemy(reg);
    RegisterPlayerLocked(reg);
    RegisterEnemySences(reg);
    RegisterEnemyCreatTriggerOffline(reg);
    RegisterDownCreatOffline(reg);
    // The stand-alone prototype enemy.
    RegisterEnemyController(reg);
    RegisterEnemyBehaviorState(reg);
}

}  // namespace game
