/*
 * Feeds an enemy's animator through cached parameter indices. The setters share one path:
 * ResolveAnimator confirms an animator and refreshes the cache if needed, then the setter writes
 * only if its own index is not negative. The registration at the end exposes the tuning fields by
 * name.
 */
#include "game/opponents/enemies/EnemyBase.h"

#include "engine/core/reflection/TypeRegistry.h"

namespace game {

bool EnemyBase::ResolveAnimator() {
    engine::Animator* animator = _animator.Get();
    if (!animator) return false;
    // The cache is keyed on the animator's address, so assigning another animator to _animator
    // looks up all four indices again on the next setter call.
    if (animator != resolvedFor_) {
        resolvedFor_ = animator;
        speedParam_ = animator->GetParameterIndex("Speed");
        weaponTypeParam_ = animator->GetParameterIndex("WeaponType");
        reloadParam_ = animator->GetParameterIndex("ReloadWeapon");
        sgReloadParam_ = animator->GetParameterIndex("SGSReload");
    }
    return true;
}

// Writes just the two values 2 and 0; moveSpeed and runSpeed play no part.
void EnemyBase::SetRun(bool IsRun) {
    if (ResolveAnimator() && speedParam_ >= 0) _animator->SetFloat(speedParam_, IsRun ? 2.0f : 0.0f);
}

void EnemyBase::SetWeaponType(int WeaponType) {
    if (ResolveAnimator() && weaponTypeParam_ >= 0) _animator->SetInteger(weaponTypeParam_, WeaponType);
}

void EnemyBase::SetReload() {
    if (ResolveAnimator() && reloadParam_ >= 0) _animator->SetTrigger(reloadParam_);
}

void EnemyBase::SetSGReload() {
    if (ResolveAnimator() && sgReloadParam_ >= 0) _animator->SetTrigger(sgReloadParam_);
}

void RegisterEnemyBase(engine::TypeRegistry& reg) {
    using B = EnemyBase;
    reg.Component<B>("EnemyBase")
        .Field("_animator", &B::_animator)
        .Field("moveSpeed", &B::moveSpeed)
        .Field("runSpeed", &B::runSpeed)
        .Field("hp", &B::hp)
        .Field("bullets", &B::bullets)
        .Field("patrolDistance", &B::patrolDistance)
        .Field("attackDistance", &B::attackDistance)
        .Field("findPlayerDistance", &B::findPlayerDistance)
        .Field("attackMoveDistance", &B::attackMoveDistance);
}

}  // namespace game
