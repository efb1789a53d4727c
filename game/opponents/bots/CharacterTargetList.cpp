#include "game/opponents/bots/CharacterTargetList.h"

#include <algorithm>

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace game {

bool CharacterTargetList::HasAttackTarget(const engine::GameObject* target) const {
    for (auto& t : attackTargetList)
        if (t.Get() == target) return true;
    return false;
}

void CharacterTargetList::AddAttackTargetList(engine::GameObject* target) {
    if (!target || HasAttackTarget(target)) return;
    attackTargetList.emplace_back(target);
}

void CharacterTargetList::RemoveAttackTargerList(engine::GameObject* target) {
    std::erase_if(attackTargetList,
                  [target](const engine::Ref<engine::GameObject>& t) { return t.Get() == target; });
}

void CharacterTargetList::AddEnemyTargetList(engine::GameObject* target) {
    if (!target) return;
    for (auto& t : enemyTargetList)
        if (t.Get() == target) return;
    enemyTargetList.emplace_back(target);
    if (gameObject().activeInHierarchy())
        StartRoutine(ExpireAttacker(engine::Ref<engine::GameObject>(target)));
}

engine::Routine CharacterTargetList::ExpireAttacker(engine::Ref<engine::GameObject> target) {
    co_await engine::Wait::Seconds(kAttackerSeconds);
    engine::GameObject* gone = target.Get();
    std::erase_if(enemyTargetList,
                  [gone](const engine::Ref<engine::GameObject>& t) { return t.Get() == gone; });
}

void CharacterTargetList::SetEnemyTarget(engine::GameObject* EnemyTarget) {
    enemyTarget = EnemyTarget;
    removeETargerTimer = kAttackerSeconds;
}

void CharacterTargetList::Clear() {
    attackTargetList.clear();
    enemyTargetList.clear();
    attackTarget.Reset();
    enemyTarget.Reset();
}

void CharacterTargetList::Update() {
    if (enemyTarget) {
        if (removeETargerTimer <= 0)
            enemyTarget.Reset();
        else
            removeETargerTimer -= engine::Context::Current().Time().deltaTime;
    }
    if (!enemyTargetList.empty())
        std::erase_if(enemyTargetList, [](const engine::Ref<engine::GameObject>& t) {
            return !t || t->IsDestroyPending() || !t->activeInHierarchy();
        });
    if (attackTarget && !attackTarget->activeInHierarchy()) attackTarget.Reset();
}

void RegisterCharacterTargetList(engine::TypeRegistry& reg) {
    reg.Component<CharacterTargetList>("CharacterTargetList");
}

}  // namespace game
