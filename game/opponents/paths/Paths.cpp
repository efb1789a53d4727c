/*
 * Fills a waypoint list from the active objects below the component and publishes the component as
 * the shared instance, both in Awake.
 */
#include "game/opponents/paths/Paths.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "game/opponents/paratroopers/EnemyCreatTrigger.h"

namespace game {

namespace {
void CollectActive(engine::Transform& t, std::vector<engine::Ref<engine::GameObject>>& out) {
    for (engine::Transform* child : t.children()) {
        // Skipping a child drops its whole subtree, which loses nothing: descendants of an
        // inactive object are inactive in the hierarchy too.
        if (!child->gameObject().activeInHierarchy()) continue;
        out.emplace_back(&child->gameObject());
        CollectActive(*child, out);
    }
}
}  // namespace

void Paths::Awake() {
    _Instance() = this;
    m_Paths.clear();
    CollectActive(transform(), m_Paths);
}

void RegisterPaths(engine::TypeRegistry& reg) {
    reg.Component<Paths>("Paths").Field("enemyCreatTrigger", &Paths::enemyCreatTrigger);
}

}  // namespace game
