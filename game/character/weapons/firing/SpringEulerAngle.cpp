/*
 * Steps the spring with angle-aware interpolation of its velocity.
 */
#include "game/character/weapons/firing/SpringEulerAngle.h"

namespace game {

void SpringEulerAngle::Update(float deltaTime, engine::Vector3 target) {
    engine::Vector3 goal = Advance(deltaTime, target);
    float t = damp * deltaTime;
    // With a velocity of 350, a goal of 10 and t 0.5, an axis goes to 360, not back to 180.
    dampValue = {engine::Mathf::LerpAngle(dampValue.x, goal.x, t),
                 engine::Mathf::LerpAngle(dampValue.y, goal.y, t),
                 engine::Mathf::LerpAngle(dampValue.z, goal.z, t)};
}

}  // namespace game
