#pragma once
// AIWeapon: a bot's gun data (a plain record owned by its bot, not a component).
//
//   type  ammo armed  ammoMax  damage  range  shootTime  fullAuto  draw weight  gun model
//   1     7           7        20      40     0.5 s      no        5 of 13      0
//   2     1           1        25      150    3 s        no        1 of 13      1
//   3     12          12       10      40     0.3 s      no        4 of 13      2
//   5     30          10       8       60     0.08 s     yes       3 of 13      3
//
// Type 5 starts with 30 bullets and reloads to 10. Any other type number keeps the
// constructor's defaults. Init() draws the type from weaponTypes with the context's generator.
#include <array>

namespace game {

class AIWeapon {
  public:
    int weaponType = 0;
    int ammo = 0;            // bullets in the magazine
    int ammoMax = 0;         // bullets after a reload
    int weaponDamage = 0;    // damage of one hit
    int shootRange = 5;      // range of the shot ray; stopping distance while closing in
    float shootTime = 0.2f;  // seconds between shots
    bool fullAuto = true;    // not read by the decision loop
    static constexpr std::array<int, 13> weaponTypes{1, 2, 3, 5, 1, 1, 1, 1, 3, 3, 3, 5, 5};

    AIWeapon() = default;
    explicit AIWeapon(int WeaponType) { Init(WeaponType); }

    // Draws the type from weaponTypes and applies the table.
    void Init();
    void Init(int WeaponType);
    void RefreshWeaponData();
    void WriteGunData(int Ammo, int AmmoMax, int WeaponDamage, int ShootRange, float ShootTime,
                      bool FullAuto);

    // Whether the table knows the type (1, 2, 3 or 5).
    static bool IsKnownType(int type) { return type == 1 || type == 2 || type == 3 || type == 5; }
    // The gun model shown for a type (0-3); -1 for an unknown type.
    static int GunModelOf(int type);
};

}  // namespace game
