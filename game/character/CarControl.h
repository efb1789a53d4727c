#pragma once
// CarControl: the older car component, kept for the fuel value that the older HUD bars read.
//
// This is the seed of the class: only its fuel. Cars are driven by the newer car component;
// this one's engine sounds, door animation and fuel consumption come with the cars.
#include "engine/core/Component.h"

namespace game {

class CarControl : public engine::Component {
  public:
    float fuel = 100.0f;  // fuel left, 0 to 100
};

}  // namespace game
