/*
 * Publishes the zone as the current instance and records its active descendants as spawn points,
 * once, at creation.
 */
#include "game/opponents/paratroopers/EnemyCreatTrigger.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"

namespace game {

namespace {
// Walks depth first, each parent before its children. Skipping an inactive child also skips
// everything below it, and the starting object itself is not listed.
void CollectActive(engine::Transform& t, std::vector<engine::Ref<engine::GameObject>>& out) {
    for (engine::Transform* child : t.children()) {
        if (!child->gameObject().activeInHierarchy()) continue;
        out.emplace_back(&child->gameObject());
        CollectActive(*child, out);
    }
}
}  // namespace

void EnemyCreatTrigger::Awake() {
    Instance() = this;
    enemyCreatPos.clear();
    CollectActive(transform(), enemyCreatPos);
}

void RegisterEnemyCreatTrigger(engine::TypeRegistry& reg) {
    reg.Component<EnemyCreatTrigger>("EnemyCreatTrigger").Field("triggerID", &EnemyCreatTrigger::triggerID);
}

}  // namespace game
