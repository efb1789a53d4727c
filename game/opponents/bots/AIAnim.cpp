/*
 * Turns a bot's weapon, run and reload changes into animator parameters. Awake finds the animator,
 * and the first setter or getter call looks up the parameter indices once through Resolve. After
 * that each call needs just the animator reference and a stored index, where -1 means the
 * parameter does not exist.
 */
#include "game/opponents/bots/AIAnim.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"

namespace game {

void AIAnim::Awake() {
    animator = gameObject().GetComponentInChildren<engine::Animator>(true);
}

// The flag is set before the checks, so the lookup runs once even when it finds nothing. An
// animator therefore needs its controller before the first setter or getter call; otherwise the
// indices stay -1, setters do nothing and SpeedValue returns 0.
void AIAnim::Resolve() {
    resolved_ = true;
    engine::Animator* a = animator.Get();
    if (!a || !a->hasController()) return;
    if (a->HasParameter("WeaponType")) weaponTypeId_ = a->GetParameterIndex("WeaponType");
    if (a->HasParameter("Speed")) speedId_ = a->GetParameterIndex("Speed");
    if (a->HasParameter("ReloadWeapon")) reloadId_ = a->GetParameterIndex("ReloadWeapon");
    if (a->HasParameter("SGSReload")) sgReloadId_ = a->GetParameterIndex("SGSReload");
}

void AIAnim::SetWeaponType(int WeaponType) {
    if (!resolved_) Resolve();
    if (engine::Animator* a = animator.Get(); a && weaponTypeId_ >= 0)
        a->SetInteger(weaponTypeId_, WeaponType);
}

void AIAnim::SetRun(bool IsRun) {
    if (!resolved_) Resolve();
    if (engine::Animator* a = animator.Get(); a && speedId_ >= 0) a->SetFloat(speedId_, IsRun ? 2.0f : 0.0f);
}

void AIAnim::SetReload() {
    if (!resolved_) Resolve();
    if (engine::Animator* a = animator.Get(); a && reloadId_ >= 0) a->SetTrigger(reloadId_);
}

void AIAnim::SetSGReload() {
    if (!resolved_) Resolve();
    if (engine::Animator* a = animator.Get(); a && sgReloadId_ >= 0) a->SetTrigger(sgReloadId_);
}

// Reads the same parameter that SetRun writes, so after SetRun(true) it gives 2.
float AIAnim::SpeedValue() {
    if (!resolved_) Resolve();
    engine::Animator* a = animator.Get();
    return a && speedId_ >= 0 ? a->GetFloat(speedId_) : 0.0f;
}

void AIAnim::SetSpeedValue(float speed) {
    if (!resolved_) Resolve();
    if (engine::Animator* a = animator.Get(); a && speedId_ >= 0) a->SetFloat(speedId_, speed);
}

void RegisterAIAnim(engine::TypeRegistry& reg) {
    reg.Component<AIAnim>("AIAnim");
}

}  // namespace game
