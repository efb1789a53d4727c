#pragma once
// DampedSpring: what the recoil's springs share. `value` is the spring's position and
// `dampValue` its velocity; each step moves `value` by the velocity (scaled by `frequence`)
// and then pulls the velocity toward (value - target) at the rate `damp` per second. The two
// springs differ only in that pull: Spring3 interpolates plainly, SpringEulerAngle per axis the
// shorter way across the 360-degree wrap. A plain object, not a component.
#include "engine/core/base/Math.h"

namespace game {

class DampedSpring {
  public:
    DampedSpring(float damp, float frequence) : damp(damp), frequence(frequence) {}

    engine::Vector3 value{};
    engine::Vector3 dampValue{};
    float damp = 0;
    float frequence = 0;

    void Clear() {
        value = {};
        dampValue = {};
    }

  protected:
    // Moves `value` one step of `deltaTime` and returns the velocity's goal, value - target.
    engine::Vector3 Advance(float deltaTime, engine::Vector3 target) {
        value -= dampValue * (deltaTime * frequence);
        return value - target;
    }
};

}  // namespace game
