#include "game/character/CharacterControl.h"

namespace game {

void CharacterControl::LateUpdate() {}

bool CharacterControl::isGrounded() {
    return false;
}
void CharacterControl::SetCrouch() {}
void CharacterControl::AtWall() {}
void CharacterControl::AtWallAim() {}
engine::Routine CharacterControl::LeaveWall() {
    co_return;
}
engine::Routine CharacterControl::OpenDoor(int /*doorSide*/) {
    co_return;
}
void CharacterControl::AutoMoveBtn() {}
void CharacterControl::footStep() {}
void CharacterControl::landing() {}

}  // namespace game
