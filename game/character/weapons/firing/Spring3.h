#pragma once
// Spring3: the damped spring of SpringEulerAngle on a plain vector (linear interpolation, no
// angle wrap). A plain object, not a component; nothing in the game drives one yet.
#include "engine/core/base/Math.h"
#include "game/character/weapons/firing/DampedSpring.h"

namespace game {

class Spring3 : public DampedSpring {
  public:
    using DampedSpring::DampedSpring;
    void Update(float deltaTime, engine::Vector3 target);
};

}  // namespace game
