#pragma once
// CharacterControl: the player's character, driven by its owner's client and mirrored to the
// others.
//
// This is the seed of the class: the component type that the match controller refers to (its
// `playingCharacter`) and that marks an object as a player's character, with the few fields the
// HUD already reads or writes (hit points, the car being driven, the auto-fire switch). Its
// set-up, frame loop, weapons, damage and death come with the character itself, and so does
// whatever writes these fields.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class CharacterControl : public engine::Component {
  public:
    // Written by the HUD's auto-fire toggle; firing follows the fire button and never reads it.
    bool autoFire = true;
    bool driving = false;                     // sitting in a car
    float health = 100.0f;                    // hit points
    engine::Ref<engine::GameObject> currCar;  // the car the character is next to or driving
};

// Registers CharacterControl's configurable fields and the methods called on it by name.
void RegisterCharacterControl(engine::TypeRegistry& registry);

}  // namespace game
