// CharacterControl: damage, the hurt arrow request, poison, kills, death and the end panels.
#include "game/character/CharacterControl.h"

namespace game {

// Seam: damage and death
void CharacterControl::TakeDamage(float /*damage*/, const std::string& KillerName) {
    killerName = KillerName;
}
void CharacterControl::SetHurtUI(engine::Vector3 /*Pos*/) {}
void CharacterControl::FakeFX() {}
void CharacterControl::FakeAttack() {}
void CharacterControl::BloodEffect() {}
void CharacterControl::PlayInjuredSound() {}
void CharacterControl::AddKillCount() {}
void CharacterControl::SetPosionTimer(float TimerValue, float PosionDamage) {
    posionTimer = TimerValue;
    posionDamage = PosionDamage;
}
void CharacterControl::Death() {}
void CharacterControl::Die() {}
void CharacterControl::DeathEvent() {}
void CharacterControl::EndPanel() {}
void CharacterControl::EndPanelOffline() {}
void CharacterControl::LeavePlayerList() {}

}  // namespace game
