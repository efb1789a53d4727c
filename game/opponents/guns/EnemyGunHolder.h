#pragma once
// EnemyGunHolder: what a body tells its sound-event component about the gun in hand.
//
// Both kinds of computer opponent derive from it (the online bot AIMotor and the offline
// enemy), so EnemyAudio plays a gun's sounds without knowing which kind it serves. The index
// selects the gun's clips in the sound bank's gunShoot and gunReload lists.
namespace game {

class EnemyWeapon;

class EnemyGunHolder {
  public:
    virtual ~EnemyGunHolder() = default;
    // The gun model in hand and its index; null (index untouched) when no gun is shown.
    virtual EnemyWeapon* GunInHand(int& index) const = 0;
};

}  // namespace game
