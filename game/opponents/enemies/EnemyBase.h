#pragma once
// EnemyBase: the base component of an offline enemy: its tuning values, the operations its
// state machine calls (all empty here; Enemy overrides every one but Idel) and the animator
// parameters every enemy body has ("Speed", "WeaponType", "ReloadWeapon", "SGSReload").
//
// Choices:
// - The animator's parameters are resolved to indices once when the animator is first used, so
//   the per-frame "Speed" writes look nothing up by name. A body without an animator, or an
//   animator without one of the parameters, skips that write.
#include "engine/anim/Animator.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class EnemyBase : public engine::Component {
  public:
    engine::Ref<engine::Animator> _animator;
    float moveSpeed = 0.0f;           // metres per second (never applied: enemies move at runSpeed)
    float runSpeed = 0.0f;            // metres per second
    float hp = 0.0f;                  // hit points
    float bullets = 0.0f;             // magazine size, shots
    float patrolDistance = 0.0f;      // arrival distance of a patrol point, metres
    float attackDistance = 0.0f;      // metres
    float findPlayerDistance = 0.0f;  // sight range, metres
    float attackMoveDistance = 0.0f;  // metres

    float MoveSpeed() const { return moveSpeed; }
    void MoveSpeed(float v) { moveSpeed = v; }
    float RunSpeed() const { return runSpeed; }
    void RunSpeed(float v) { runSpeed = v; }
    float HP() const { return hp; }
    void HP(float v) { hp = v; }
    float Bullets() const { return bullets; }
    void Bullets(float v) { bullets = v; }
    float PatrolDistance() const { return patrolDistance; }
    void PatrolDistance(float v) { patrolDistance = v; }
    float AttackDistance() const { return attackDistance; }
    void AttackDistance(float v) { attackDistance = v; }
    float FindPlayerDistance() const { return findPlayerDistance; }
    void FindPlayerDistance(float v) { findPlayerDistance = v; }
    float AttackMoveDiatance() const { return attackMoveDistance; }
    void AttackMoveDiatance(float v) { attackMoveDistance = v; }

    virtual void Attack() {}
    virtual void Move() {}
    virtual void Death() {}
    virtual void Idel() {}
    virtual void Run() {}
    virtual void TakeDamage(float /*damage*/) {}
    virtual void AttackAI() {}

    // "Speed" 2 while running, else 0.
    void SetRun(bool IsRun);
    void SetWeaponType(int WeaponType);
    void SetReload();    // trigger "ReloadWeapon"
    void SetSGReload();  // trigger "SGSReload"

  private:
    bool ResolveAnimator();
    engine::Animator* resolvedFor_ = nullptr;
    int speedParam_ = -1, weaponTypeParam_ = -1, reloadParam_ = -1, sgReloadParam_ = -1;
};

void RegisterEnemyBase(engine::TypeRegistry& registry);

}  // namespace game
