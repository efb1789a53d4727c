/*
 * Passes a flag setter's value to the animator by parameter name.
 */
#include "game/character/CharacterBase.h"

namespace game {

void CharacterBase::SetAnimatorBool(std::string_view parameter, bool on) {
    if (engine::Animator* animator = _animator.Get()) animator->SetBool(parameter, on);
}

}  // namespace game
