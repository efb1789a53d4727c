#pragma once
// WeaponType: a gun's animation state, as the enemy animation setters read it (the weapon
// family is WeaponIndex in GameEnums.h). The numbers are this build's own; nothing stores or
// sends them.
enum class WeaponType : int {
    HandGun_Shoot = 0,
    HandGun_Idle,
    HandGun_Reload,
    MiniGun,
    MiniGun_Idle,
    RPG_Shoot,
    RPG_Idle,
    Rifle_Shoot_Reload,
    Rifle_Idle,
    Rifle_Idle_0,
    Shotgun_Idle,
    Shotgun_Shoot,
    Shotgun_Reload,
    Auto_Idle,
    Auto_SingleShot,
    Auto_FullAuto_Shoot,
    Auto_Reload,
    Auto_Idle_0,
    Auto_SingleShot_0,
    Auto_FullAuto_Shoot_0,
    Auto_Reload_0,
    SubMachineGun_Reload,
    SubMachineGun_FullAuto_Shoot,
    SubMachineGun_SingleShot,
    SubMachineGun_Idle,
};
