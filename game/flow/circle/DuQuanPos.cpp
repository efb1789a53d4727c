/*
 * Registers the circle-centre marker and exposes its offline spawn zone under a field name, so
 * that the zone can be set as data.
 */
#include "game/flow/circle/DuQuanPos.h"

#include "engine/core/reflection/TypeRegistry.h"
#include "game/opponents/enemies/EnemyCreatTriggerOffline.h"

namespace game {

void RegisterDuQuanPos(engine::TypeRegistry& reg) {
    reg.Component<DuQuanPos>("DuQuanPos")
        .Field("enemyCreatTriggerOffline", &DuQuanPos::enemyCreatTriggerOffline);
}

}  // namespace game
