/*
 * Turns a weapon family and a gun state into animator parameters by looking the state up in a
 * per-family table. SetGunAnimation stores both values and dispatches to a family setter, and that
 * setter hands its rows to Apply, which reads the stored values back. The remaining setters write
 * straight to the animator and leave the stored pair alone. Without an animator no parameter is
 * written, though SetGunAnimation still stores its arguments.
 */
#include "game/opponents/prototype/EnemyBehaviorState.h"

#include <algorithm>
#include <iterator>

#include "engine/core/base/Random.h"
#include "engine/core/reflection/TypeRegistry.h"

namespace game {

namespace {

using W = WeaponType;

// -1: not set; 0/1: false/true. Rows: "Shoot_b", "Reload_b", "FullAuto_b".
constexpr struct {
    // With -1 a parameter keeps whatever an earlier call gave it. Shotgun_Reload {-1, 1, -1}, for
    // example, sets "Reload_b" to true and leaves "Shoot_b" and "FullAuto_b" as they were.
    W state;
    int shoot, reload, fullAuto;
} kHandGun[] = {{W::HandGun_Shoot, 1, 0, -1}, {W::HandGun_Idle, 0, 0, -1}, {W::HandGun_Reload, 0, 1, -1}},
  kMiniGun[] = {{W::MiniGun, 1, -1, -1}, {W::MiniGun_Idle, 0, -1, -1}},
  kRPG[] = {{W::RPG_Shoot, 1, -1, -1}, {W::RPG_Idle, 0, -1, -1}},
  kRifle[] = {{W::Rifle_Shoot_Reload, 1, -1, -1}, {W::Rifle_Idle, 0, -1, -1}},
  kRifle0[] = {{W::Rifle_Idle_0, 0, -1, -1}},
  kShotgun[] = {{W::Shotgun_Idle, 0, -1, 0}, {W::Shotgun_Shoot, 1, -1, -1}, {W::Shotgun_Reload, -1, 1, -1}},
  kAuto[] = {{W::Auto_Idle, 0, 0, -1},
             {W::Auto_SingleShot, 1, 0, 0},
             {W::Auto_FullAuto_Shoot, 1, 1, 0},
             {W::Auto_Reload, -1, 1, -1}},
  kAuto0[] = {{W::Auto_Idle_0, 0, 0, -1},
              {W::Auto_SingleShot_0, 1, -1, 0},
              {W::Auto_FullAuto_Shoot_0, 1, -1, 0},
              {W::Auto_Reload_0, -1, 1, -1}},
  kSubMachineGun[] = {{W::SubMachineGun_Reload, 1, 0, -1},
                      {W::SubMachineGun_FullAuto_Shoot, 1, 0, 1},
                      {W::SubMachineGun_SingleShot, 1, 0, 0},
                      {W::SubMachineGun_Idle, 0, 0, -1}};

}  // namespace

// The integer comes from the stored family, not from the row set passed in, so calling a family
// setter directly still writes the last m_WeaponIndex. It is written before the search and
// therefore also when no row matches. The first matching row ends the search, so a state should
// appear once per table.
template <class Rows>
static void Apply(EnemyBehaviorState& s, const Rows& rows) {
    engine::Animator* anim = s.m_Animator.Get();
    if (!anim) return;
    anim->SetInteger("WeaponType", static_cast<int>(s.m_WeaponIndex));
    for (const auto& row : rows) {
        if (row.state != s.m_WeaponType) continue;
        if (row.shoot >= 0) anim->SetBool("Shoot_b", row.shoot != 0);
        if (row.reload >= 0) anim->SetBool("Reload_b", row.reload != 0);
        if (row.fullAuto >= 0) anim->SetBool("FullAuto_b", row.fullAuto != 0);
        return;
    }
}

void EnemyBehaviorState::Awake() {
    // An animator already assigned from the data wins over the one on this object.
    if (!m_Animator) m_Animator = GetComponent<engine::Animator>();
}

void EnemyBehaviorState::SetNoWeapon() {
    if (m_Animator) m_Animator->SetInteger("WeaponType", -1);
}

void EnemyBehaviorState::ArmedAnimation(WeaponIndex weaponIndex) {
    // Values above 11 are ignored. The family is not stored here, so the next family setter writes
    // m_WeaponIndex over this value.
    if (static_cast<int>(weaponIndex) <= 11 && m_Animator)
        m_Animator->SetInteger("WeaponType", static_cast<int>(weaponIndex));
}

void EnemyBehaviorState::SetGunAnimation(WeaponIndex weaponIndex, WeaponType type) {
    // Both fields must be set before the dispatch, because Apply takes the family and the state
    // from them and not from arguments. A family without a case reaches no setter, so the animator
    // keeps its previous "WeaponType".
    m_WeaponIndex = weaponIndex;
    m_WeaponType = type;
    switch (weaponIndex) {
        case WeaponIndex::Shotgun:
            return SetShotgunState();
        case WeaponIndex::HandGun:
            return SetHandGunState();
        case WeaponIndex::Auto:
            return SetAutoGunState();
        case WeaponIndex::SubMachineGun:
            return SetSubMachineGun();
        case WeaponIndex::Auto0:
            return SetAutoGunState_0();
        case WeaponIndex::Rifle:
            return SetRifleState();
        case WeaponIndex::Rifle0:
            return SetRifleState_0();
        case WeaponIndex::MiniGun:
            return SetMiniGunState();
        case WeaponIndex::RPG:
            return SetRPGState();
    }
}

void EnemyBehaviorState::SetHandGunState() {
    Apply(*this, kHandGun);
}
void EnemyBehaviorState::SetMiniGunState() {
    Apply(*this, kMiniGun);
}
void EnemyBehaviorState::SetRPGState() {
    Apply(*this, kRPG);
}
void EnemyBehaviorState::SetRifleState() {
    Apply(*this, kRifle);
}
void EnemyBehaviorState::SetRifleState_0() {
    Apply(*this, kRifle0);
}
void EnemyBehaviorState::SetShotgunState() {
    Apply(*this, kShotgun);
}
void EnemyBehaviorState::SetAutoGunState() {
    Apply(*this, kAuto);
}
void EnemyBehaviorState::SetAutoGunState_0() {
    Apply(*this, kAuto0);
}
void EnemyBehaviorState::SetSubMachineGun() {
    Apply(*this, kSubMachineGun);
}

void EnemyBehaviorState::SetShoot(bool B) {
    if (m_Animator) m_Animator->SetBool("Shoot_b", B);
}
void EnemyBehaviorState::SetReload(bool B) {
    if (m_Animator) m_Animator->SetBool("Reload_b", B);
}
void EnemyBehaviorState::SetFullAuto(bool B) {
    if (m_Animator) m_Animator->SetBool("FullAuto_b", B);
}
void EnemyBehaviorState::SetJump(bool B) {
    if (m_Animator) m_Animator->SetBool("Jumping", B);
}
void EnemyBehaviorState::SetFall(bool B) {
    if (m_Animator) m_Animator->SetBool("Grounded", B);
}
void EnemyBehaviorState::SetCrouch(bool B) {
    if (m_Animator) m_Animator->SetBool("Crouch_b", B);
}

void EnemyBehaviorState::SetIdleAnimation() {
    SetIdleAnimation(engine::Random::Range(1, 8));
}

void EnemyBehaviorState::SetIdleAnimation(int number) {
    if (!m_Animator) return;
    // The speed goes to 0 along with the idle number, so an earlier walk (0.3) or run (0.6) value
    // does not linger.
    m_Animator->SetFloat("Speed_f", 0);
    m_Animator->SetInteger("Animation_int", number);
}

void EnemyBehaviorState::SetWallk(bool B) {
    if (!m_Animator) return;
    m_Animator->SetBool("Static_b", B);
    m_Animator->SetFloat("Speed_f", 0.3f);
}

void EnemyBehaviorState::SetRun(bool B) {
    if (!m_Animator) return;
    m_Animator->SetBool("Static_b", B);
    m_Animator->SetFloat("Speed_f", 0.6f);
}

void EnemyBehaviorState::WallkRunToIdle() {
    if (m_Animator) m_Animator->SetFloat("Speed_f", 0);
}

void EnemyBehaviorState::SetDeath(bool B, int index) {
    if (!m_Animator) return;
    m_Animator->SetBool("Death_b", B);
    // The index is forced into 1 to 2: 0 becomes 1 and 5 becomes 2. The death type is written even
    // when B is false.
    m_Animator->SetInteger("DeathType_int", std::clamp(index, 1, 2));
}

void RegisterEnemyBehaviorState(engine::TypeRegistry& reg) {
    reg.Component<EnemyBehaviorState>("EnemyBehaviorState")
        .Field("m_Animator", &EnemyBehaviorState::m_Animator)
        .Field("m_GunName", &EnemyBehaviorState::m_GunName);
}

}  // namespace game
