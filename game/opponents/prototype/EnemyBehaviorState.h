#pragma once
// EnemyBehaviorState: sets an armed character's animator parameters from its weapon family
// (WeaponIndex, written as the integer "WeaponType") and the gun's animation state
// (WeaponType, the booleans "Shoot_b", "Reload_b" and "FullAuto_b"), plus single parameters
// for jumping, falling, crouching, walking, running, idling and death. It holds no state
// beyond the last family and animation state, and acts only when called.
//
// The family setters follow one table (SetGunAnimation picks the family's row set); a state
// that is not listed for the family sets none of the three booleans. Two rows read oddly and
// are kept as they are, since animator controllers are built against them: the sub-machine-
// gun reload sets "Shoot_b", and the automatic full-auto shot sets "Reload_b". Families 2 and 9
// (and any other value without a setter) are only stored. Without an m_Animator from the data
// it uses the animator of its own object.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "game/shared/GameEnums.h"
#include "game/shared/WeaponType.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class EnemyBehaviorState : public engine::Component {
  public:
    engine::Ref<engine::Animator> m_Animator;
    std::string m_GunName;
    WeaponType m_WeaponType = WeaponType::HandGun_Idle;
    WeaponIndex m_WeaponIndex = WeaponIndex::HandGun;

    void Awake() override;

    void SetNoWeapon();
    void ArmedAnimation(WeaponIndex weaponIndex);
    void SetGunAnimation(WeaponIndex weaponIndex, WeaponType type);

    void SetHandGunState();
    void SetMiniGunState();
    void SetRPGState();
    void SetRifleState();
    void SetRifleState_0();
    void SetShotgunState();
    void SetAutoGunState();
    void SetAutoGunState_0();
    void SetSubMachineGun();

    void SetShoot(bool B);
    void SetReload(bool B);
    void SetFullAuto(bool B);
    void SetJump(bool B);
    void SetFall(bool B);
    void SetCrouch(bool B);
    void SetIdleAnimation();
    void SetIdleAnimation(int number);
    void SetWallk(bool B);
    void SetRun(bool B);
    void WallkRunToIdle();
    void SetDeath(bool B, int index);
};

void RegisterEnemyBehaviorState(engine::TypeRegistry& reg);

}  // namespace game
