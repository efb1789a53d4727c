#pragma once
// PlayerMoveControl: the legacy player for online matches (LegacyPlayer in its online mode).
//
// Receivers and who may send them (the room stamps the sender; every receiver checks its values
// and refuses with a log line):
// - the view's controller only: Init (names over 64 bytes dropped), UpdateHP, ChangeGunModel
//   (exactly three ids, each and ModelIndex within weapons, UseWeaponID 0-2),
//   SetParachuteMaterial (within parachuteMaterials), DestroyParachute, RPGShoot, SetDriveOn,
//   SetDriveOff;
// - any sender (shooters): TakeDamage (finite, 0 to 10000), SetHurtUI (finite point).
// SetInPoison and AddKillCount are plain methods with no remote sender.
#include "game/legacy/LegacyPlayer.h"

namespace game {

class PlayerMoveControl : public LegacyPlayer {
  public:
    PlayerMoveControl() : LegacyPlayer(LegacyMode::Online) {}
};

}  // namespace game
