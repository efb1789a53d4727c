// CharacterControl: the pick list, pick-up, the medical kit, the backpack and the loot calls.
#include "game/character/CharacterControl.h"

namespace game {

// Seam: pickup
void CharacterControl::AddPickList(WeaponData& /*CurrPickItem*/) {}
void CharacterControl::RemovePickList(WeaponData& /*CurrPickItem*/) {}
void CharacterControl::PickItem(WeaponData& /*PickItem*/) {}
void CharacterControl::TakeMedical() {}
void CharacterControl::MedicalUpdate(int8_t /*Value*/) {}
void CharacterControl::ReplaceWeapon(int /*ArrayIndex*/, WeaponData& /*NewWeapon*/) {}
void CharacterControl::CreatSceneObject(const std::string& /*name*/, engine::Vector3 /*pos*/,
                                        engine::Quaternion /*rotation*/, int /*_weaponBulletCount*/,
                                        int /*_realUseBullet*/) {}
void CharacterControl::CreatSceneObject(const std::string& /*name*/, engine::Vector3 /*pos*/,
                                        engine::Quaternion /*rotation*/) {}
void CharacterControl::AimPointOn(int /*index*/) {}
void CharacterControl::PickFirstItem() {}

}  // namespace game
