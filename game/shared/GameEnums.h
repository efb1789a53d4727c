#pragma once
// Enumerations several parts of the game share. The numbers are stored and sent as they are.

// A bot's temperament (drawn 30, 50 and 20 percent).
enum class AIType : int { Low = 0, Mid = 1, High = 2 };

enum class EnemyState : int {
    Move = 0,
    Idel = 1,
    Attack = 2,
    Run = 3,
    Death = 4,
    Escape = 5,
    AttackAI = 6,
    LockAI = 7,
    Hurt = 8,
};

// Weapon families, written as the animator's "WeaponType" value.
enum class WeaponIndex : int {
    Shotgun = 1,
    HandGun = 3,
    Auto = 4,
    SubMachineGun = 5,
    Auto0 = 6,
    Rifle = 7,
    Rifle0 = 8,
    MiniGun = 10,
    RPG = 11,
};

// The name library's languages.
enum class NameLanguage : int { China = 0, English = 1, Korea = 2, Japan = 3 };
enum class LanHomeType : int { China = 0, English = 1 };
