/*
 * Keeps a bot's lists of targets and recent attackers. Three vectors run in parallel:
 * attackTargetList and, at the same index, the bot or character found for each entry. The list is
 * public, so methods that use the parallel vectors call Resync first. Attackers expire through a
 * routine per entry, while Update times the single remembered attacker and drops those no longer
 * active.
 */
#include "game/opponents/bots/CharacterTargetList.h"

#include <algorithm>

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "game/character/CharacterControl.h"
#include "game/opponents/AIMotor.h"

namespace game {

bool CharacterTargetList::HasAttackTarget(const engine::GameObject* target) const {
    for (auto& t : attackTargetList)
        if (t.Get() == target) return true;
    return false;
}

// Null and already listed targets are ignored. Resync comes before the append so that all three
// vectors grow from the same length. A bot is looked up first, and the character only when there
// is none, so at most one of the two is set.
void CharacterTargetList::AddAttackTargetList(engine::GameObject* target) {
    if (!target || HasAttackTarget(target)) return;
    Resync();
    attackTargetList.emplace_back(target);
    AIMotor* bot = target->GetComponent<AIMotor>();
    attackBots_.emplace_back(bot);
    attackCharacters_.emplace_back(bot ? nullptr : target->GetComponent<CharacterControl>());
}

void CharacterTargetList::RemoveAttackTargerList(engine::GameObject* target) {
    // Runs from the back, so an erase does not shift entries still to be checked.
    for (size_t i = attackTargetList.size(); i-- > 0;)
        if (attackTargetList[i].Get() == target) RemoveAttackTargetAt(i);
}

void CharacterTargetList::RemoveAttackTargetAt(size_t index) {
    Resync();
    if (index >= attackTargetList.size()) return;
    attackTargetList.erase(attackTargetList.begin() + static_cast<std::ptrdiff_t>(index));
    attackBots_.erase(attackBots_.begin() + static_cast<std::ptrdiff_t>(index));
    attackCharacters_.erase(attackCharacters_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Compares lengths only: a direct edit that keeps the count does not trigger a new lookup, so
// replace an entry by removing and adding it.
void CharacterTargetList::Resync() {
    if (attackBots_.size() == attackTargetList.size() && attackCharacters_.size() == attackTargetList.size())
        return;
    // The list was edited directly: look its entries up again.
    attackBots_.clear();
    attackCharacters_.clear();
    for (auto& t : attackTargetList) {
        AIMotor* bot = t ? t->GetComponent<AIMotor>() : nullptr;
        attackBots_.emplace_back(bot);
        attackCharacters_.emplace_back(t && !bot ? t->GetComponent<CharacterControl>() : nullptr);
    }
}

AIMotor* CharacterTargetList::BotAt(size_t index) {
    Resync();
    return index < attackBots_.size() ? attackBots_[index].Get() : nullptr;
}

CharacterControl* CharacterTargetList::CharacterAt(size_t index) {
    Resync();
    return index < attackCharacters_.size() ? attackCharacters_[index].Get() : nullptr;
}

void CharacterTargetList::AddEnemyTargetList(engine::GameObject* target) {
    if (!target) return;
    for (auto& t : enemyTargetList)
        if (t.Get() == target) return;
    enemyTargetList.emplace_back(target);
    // On an inactive bot no routine starts, so the entry gets no timer and leaves through Update
    // or Clear.
    if (gameObject().activeInHierarchy())
        StartRoutine(ExpireAttacker(engine::Ref<engine::GameObject>(target)));
}

// The reference is taken by value so that it lives in the routine across the wait. If the list has
// been emptied by then, the erase finds nothing.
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
    // Emptied together with the target list so that the lengths still agree.
    attackBots_.clear();
    attackCharacters_.clear();
    enemyTargetList.clear();
    attackTarget.Reset();
    enemyTarget.Reset();
}

void CharacterTargetList::Update() {
    if (enemyTarget) {
        // The time is tested before it is reduced, so the target goes one frame after the timer
        // runs out: with frames of 0.5 s, six bring 3.0 to 0 and the seventh clears it.
        if (removeETargerTimer <= 0)
            enemyTarget.Reset();
        else
            removeETargerTimer -= engine::Context::Current().Time().deltaTime;
    }
    if (!enemyTargetList.empty())
        std::erase_if(enemyTargetList, [](const engine::Ref<engine::GameObject>& t) {
            // The null test must come first, since the other two use the object. An object already
            // marked for destruction is dropped without waiting for it to vanish.
            return !t || t->IsDestroyPending() || !t->activeInHierarchy();
        });
    if (attackTarget && !attackTarget->activeInHierarchy()) attackTarget.Reset();
}

void RegisterCharacterTargetList(engine::TypeRegistry& reg) {
    reg.Component<CharacterTargetList>("CharacterTargetList");
}

}  // namespace game
