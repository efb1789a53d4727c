#pragma once
// DuQuanPos: marks a candidate centre of the poison circle, with the bot spawn zones of its
// area (the online one and the offline one). It has no behaviour: the match controllers and
// the spawn code read its two fields.
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class EnemyCreatTrigger;
class EnemyCreatTriggerOffline;

class DuQuanPos : public engine::Component {
  public:
    engine::Ref<EnemyCreatTrigger> enemyCreatTrigger;                // online bot spawn zone of this area
    engine::Ref<EnemyCreatTriggerOffline> enemyCreatTriggerOffline;  // offline spawn zone of this area
};

// Registers DuQuanPos (its two fields are set by the spawn zones' content once those exist).
void RegisterDuQuanPos(engine::TypeRegistry& registry);

}  // namespace game
