// CharacterControl: firing, melee, reload, scope zoom, weapon swaps and shot effects.
#include "game/character/CharacterControl.h"

namespace game {

// Seam: weapons
void CharacterControl::FireStep() {}
void CharacterControl::ShootRay() {}
bool CharacterControl::Melee(bool /*bareHands*/) {
    return false;
}
void CharacterControl::WeaponBulletUpdate(int /*ArrayIndex*/, int /*Magazine*/, int /*TotalAmmo*/) {}
void CharacterControl::SendWeaponAbout(int /*index*/, int /*magazine*/, int /*value*/) {}
void CharacterControl::OnReload() {}
void CharacterControl::PlayNoEnoughtSound() {}
void CharacterControl::AimOffsetChange() {}
engine::Routine CharacterControl::SwapRifle(int /*ArrayIndex*/) {
    co_return;
}
engine::Routine CharacterControl::SwapAxe() {
    co_return;
}
void CharacterControl::hideAllweapon() {}
void CharacterControl::ShootEffect() {}
void CharacterControl::SentSoundDir() {}
bool CharacterControl::IsScoped(const WeaponInfo& weapon) const {
    return weapon.weaponType == 2 ||
           (weapon.weaponType == 5 && weapon.AimPoint && weapon.AimPoint->activeSelf());
}
void CharacterControl::ScopeZoomIn() {}
void CharacterControl::ScopeZoomOut() {}
void CharacterControl::ZoomInIfAiming(int /*slot*/) {}

}  // namespace game
