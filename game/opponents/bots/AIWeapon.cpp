/*
 * Fills a bot's gun record from a fixed table. Both Init forms end in RefreshWeaponData, which
 * picks a row by weaponType and copies it in through WriteGunData.
 */
#include "game/opponents/bots/AIWeapon.h"

#include "engine/core/base/Random.h"

namespace game {

// The draw picks a position in weaponTypes, not a type: position 3 holds type 5, which gives 30
// bullets and range 60.
void AIWeapon::Init() {
    Init(
        weaponTypes[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(weaponTypes.size()) - 1))]);
}

void AIWeapon::Init(int WeaponType) {
    weaponType = WeaponType;
    RefreshWeaponData();
}

void AIWeapon::RefreshWeaponData() {
    switch (weaponType) {
        case 1:
            WriteGunData(7, 7, 20, 40, 0.5f, false);
            break;
        case 2:
            WriteGunData(1, 1, 25, 150, 3.0f, false);
            break;
        case 3:
            WriteGunData(12, 12, 10, 40, 0.3f, false);
            break;
        case 5:
            WriteGunData(30, 10, 8, 60, 0.08f, true);
            break;
        // An unknown type writes nothing, so the record keeps the values it had: Init(4) on a new
        // record leaves ammo 0 and range 5.
        default:
            break;
    }
}

void AIWeapon::WriteGunData(int Ammo, int AmmoMax, int WeaponDamage, int ShootRange, float ShootTime,
                            bool FullAuto) {
    ammo = Ammo;
    ammoMax = AmmoMax;
    weaponDamage = WeaponDamage;
    shootRange = ShootRange;
    shootTime = ShootTime;
    fullAuto = FullAuto;
}

// Models are numbered without the gap at type 4, so type 5 maps to 3.
int AIWeapon::GunModelOf(int type) {
    switch (type) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 3:
            return 2;
        case 5:
            return 3;
        default:
            return -1;
    }
}

}  // namespace game
