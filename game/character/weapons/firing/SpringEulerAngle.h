#pragma once
// SpringEulerAngle: a damped spring on Euler angles (degrees), the recoil's kick. Update moves
// `value` by the spring's velocity `dampValue` and pulls that velocity toward (value - target)
// per axis, the shorter way across the 360-degree wrap. A plain object, not a component.
#include "engine/core/base/Math.h"
#include "game/character/weapons/firing/DampedSpring.h"

namespace game {

class SpringEulerAngle : public DampedSpring {
  public:
    using DampedSpring::DampedSpring;
    void Update(float deltaTime, engine::Vector3 target);
};

}  // namespace game
