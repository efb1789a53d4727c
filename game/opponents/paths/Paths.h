#pragma once
// Paths: one waypoint group of the match scene, the waypoints of one zone of the island.
//
// At creation the group becomes Paths::_Instance() (the offline enemy of a waiting scene takes
// the waypoints of the last group created) and lists every active descendant object, itself
// excluded, in hierarchy order (depth first) as its waypoints. The list does not change
// afterwards. The waypoint registry (AIPath) gathers the groups below it.
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/runtime/Context.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class EnemyCreatTrigger;

class Paths : public engine::Component {
  public:
    static engine::Ref<Paths>& _Instance() { return engine::InstanceSlot<Paths>(); }

    engine::Ref<EnemyCreatTrigger> enemyCreatTrigger;      // the zone this group belongs to (scene data)
    std::vector<engine::Ref<engine::GameObject>> m_Paths;  // the group's waypoints

    void Awake() override;
};

void RegisterPaths(engine::TypeRegistry& registry);

}  // namespace game
