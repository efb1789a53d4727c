#pragma once
// CharacterControl: the player's character, driven by its owner's client and mirrored to the
// others.
//
// This is the seed of the class: the component type that the match controller refers to (its
// `playingCharacter`) and that marks an object as a player's character. Its state, set-up,
// frame loop, weapons, damage and death come with the character itself.
#include "engine/core/Component.h"

namespace game {

class CharacterControl : public engine::Component {};

}  // namespace game
