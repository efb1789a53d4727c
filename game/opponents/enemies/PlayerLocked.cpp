/*
 * Limits how many enemies may lock the player at once. An enemy asks through AddLockedEnemy and is
 * either listed or sent to its escape path; RemoveLockedEnemy gives the place back. A separate
 * list, filled from the "Enemy" tag at start, serves the broadcast that makes nearby enemies
 * escape.
 */
#include "game/opponents/enemies/PlayerLocked.h"

#include <algorithm>

#include "engine/core/reflection/TypeRegistry.h"
#include "game/opponents/enemies/Enemy.h"

namespace game {

namespace {

// Gives -1 for an object without an Enemy component, so the trace can still be written.
int TraceId(const engine::GameObject& enemy) {
    const Enemy* e = enemy.GetComponent<Enemy>();
    return e ? e->TraceId() : -1;
}

}  // namespace

void PlayerLocked::Awake() {
    _instance() = this;
}

void PlayerLocked::Start() {
    for (engine::GameObject* enemy : engine::Context::Current().FindGameObjectsWithTag("Enemy"))
        Enemys.push_back(enemy);
}

bool PlayerLocked::Holds(const engine::GameObject* enemy) const {
    if (!enemy) return false;
    return std::any_of(LockedEnemys.begin(), LockedEnemys.end(),
                       [enemy](const auto& e) { return e.Get() == enemy; });
}

void PlayerLocked::AddLockedEnemy(engine::Ref<engine::GameObject> enemy) {
    engine::GameObject* object = enemy.Get();
    if (!object) return;
    Enemy* e = object->GetComponent<Enemy>();
    bool granted = true;
    // The limit comes before the Holds test, so with a maximum of 2 and 2 listed, any enemy not in
    // the Escape state is refused, even a listed one. An escaping enemy may exceed the limit.
    if (static_cast<int>(LockedEnemys.size()) >= maxLockByEnemy && !(e && e->m_state == EnemyState::Escape)) {
        granted = false;
        if (e) e->SetEscapePath();
    } else if (!Holds(object)) {
        LockedEnemys.push_back(object);
        if (e) e->isSendMsg = true;
        ++LockedByEnemy;
    }
    engine::Context::Current().Trace().Emit("enemy_lock", {{"enemy", TraceId(*object)},
                                                           {"granted", granted},
                                                           {"locked", LockedEnemys.size()},
                                                           {"max", maxLockByEnemy}});
}

void PlayerLocked::RemoveLockedEnemy(engine::Ref<engine::GameObject> enmey) {
    engine::GameObject* object = enmey.Get();
    // Without the Holds test, releasing an unlisted enemy would still lower LockedByEnemy.
    if (!object || !Holds(object)) return;
    std::erase_if(LockedEnemys, [object](const auto& e) { return e.Get() == object; });
    if (Enemy* e = object->GetComponent<Enemy>()) e->isSendMsg = false;
    --LockedByEnemy;
}

void PlayerLocked::RemoveEnemy(engine::Ref<engine::GameObject> go) {
    engine::GameObject* object = go.Get();
    if (!object) return;
    std::erase_if(Enemys, [object](const auto& e) { return e.Get() == object; });
}

void PlayerLocked::SendMessageToEnemys() {
    const engine::Vector3 me = transform().position();
    for (const auto& ref : Enemys) {
        engine::GameObject* object = ref.Get();
        Enemy* e = object ? object->GetComponent<Enemy>() : nullptr;
        // Each enemy's own sight range decides, and the bound is strict: with a range of 30, one
        // at 29 escapes and one at exactly 30 does not.
        if (e && engine::Vector3::Distance(object->transform().position(), me) < e->findPlayerDistance)
            e->SetEscapePath();
    }
}

void RegisterPlayerLocked(engine::TypeRegistry& reg) {
    using P = PlayerLocked;
    reg.Component<P>("PlayerLocked")
        .Field("LockedByEnemy", &P::LockedByEnemy)
        .Field("maxLockByEnemy", &P::maxLockByEnemy);
    reg.Method<&P::AddLockedEnemy>("AddLockedEnemy");
    reg.Method<&P::RemoveLockedEnemy>("RemoveLockedEnemy");
    reg.Method<&P::RemoveEnemy>("RemoveEnemy");
    reg.Method<&P::SendMessageToEnemys>("SendMessageToEnemys");
}

}  // namespace game
