#pragma once
// Spring3: the damped spring of SpringEulerAngle on a plain vector (linear interpolation, no
// angle wrap). A plain object, not a component; nothing in the game drives one yet.
#include "engine/core/Math.h"

namespace game {

class Spring3 {
  public:
    Spring3(float damp, float frequence) : damp(damp), frequence(frequence) {}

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
