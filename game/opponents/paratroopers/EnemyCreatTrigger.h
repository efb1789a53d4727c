#pragma once
// EnemyCreatTrigger: the online spawn zone of the match scene.
//
// In the running match the zone only hands every bot its zone id: a bot reads
// EnemyCreatTrigger::Instance() (the zone created last) at each spawn and uses its triggerID
// as an index into the waypoint registry's groups (AIPath). The zone's wave, spawn and retire
// operations have no caller in the game and are left out.
//
// Since the last-created zone decides for every bot, the match scene holds one zone with id 0,
// whose waypoint group covers the whole island.
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/runtime/Context.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class EnemyCreatTrigger : public engine::Component {
  public:
    static engine::Ref<EnemyCreatTrigger>& Instance() { return engine::InstanceSlot<EnemyCreatTrigger>(); }

    int triggerID = 0;                                           // the zone id (scene data)
    std::vector<engine::Ref<engine::GameObject>> enemyCreatPos;  // spawn points: active descendants

    void Awake() override;
};

void RegisterEnemyCreatTrigger(engine::TypeRegistry& registry);

}  // namespace game
