#pragma once
// SpringEulerAngle: a damped spring on Euler angles (degrees), the recoil's kick. Update moves
// `value` by the spring's velocity `dampValue` and pulls that velocity toward (value - target)
// per axis, the shorter way across the 360-degree wrap. A plain object, not a component.
#include "engine/core/Math.h"

namespace game {

class SpringEulerAngle {
  public:
    SpringEulerAngle(float damp, float frequence) : damp(damp), frequence(frequence) {}

    engine::Vector3 value{};
    engine::Vector3 dampValue{};
    float damp = 0;
    float frequence = 0;

    void Update(float deltaTime, engine::Vector3 target);
    void Clear() {
        value = {};
        dampValue = {};
    }
};

}  // namespace game
