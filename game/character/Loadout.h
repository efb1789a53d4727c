#pragma once
// Loadout: a set of items given to a character at once, as the practice start gives them
// (`battle --practice --loadout ITEMS`).
//
// ITEMS is a comma-separated list:
//   NAME       a weapon by its model name (the character's WeaponList weaponName, e.g. "Rifle",
//              "Pistol", "Axe"): firearms fill slots 0 and 1 in the order given, the melee
//              weapon (type 0) slot 2; each firearm with a full magazine and three magazines
//              in reserve
//   NAME:L     the same weapon with a scope of level L fitted (0-2; type 5 only)
//   vest:L     a vest of level L (1-3) with its full points (100 per level)
//   helmet:L   a helmet of level L (1-3) with its full points (100 per level)
// Parse checks the form (names, levels, at most one vest and one helmet); the weapons' types
// (two firearms and one melee weapon at most, a scope on type 5 only) are checked when the
// loadout is applied, since only the character's WeaponList knows them.
//
// Apply runs once, at the end of the character's set-up and before its first frame loop, and
// fills the slots through the character's own slot-filling steps, so the HUD and the mirrors
// follow. It refuses the whole loadout, changing nothing, when a weapon is not in the
// character's WeaponList, when there are more firearms than two or more than one melee
// weapon, or when a scope is asked for a weapon that takes none; the refusal is logged and
// returned.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class CharacterControl;

struct Loadout {
    static constexpr int kMaxScopeLevel = 2;
    static constexpr int kMaxArmourLevel = 3;
    static constexpr float kPointsPerLevel = 100.0f;
    static constexpr int kReserveMagazines = 3;

    struct Weapon {
        std::string name;
        int scopeLevel = -1;  // -1: no scope
    };
    std::vector<Weapon> weapons;  // in the order given
    int vestLevel = 0;            // 0: none
    int helmetLevel = 0;          // 0: none

    bool Empty() const { return weapons.empty() && vestLevel == 0 && helmetLevel == 0; }

    // Parses ITEMS; nullopt with `error` naming the item when malformed.
    static std::optional<Loadout> Parse(std::string_view items, std::string* error);

    // Fills the character's slots, vest and helmet; false (nothing changed) with `error` set
    // when the character cannot take this loadout.
    bool Apply(CharacterControl& character, std::string* error) const;
};

}  // namespace game
