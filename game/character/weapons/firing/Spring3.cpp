/*
 * Advance moves value first, so the velocity is pulled toward a goal taken from the new position.
 */
#include "game/character/weapons/firing/Spring3.h"

namespace game {

void Spring3::Update(float deltaTime, engine::Vector3 target) {
    engine::Vector3 goal = Advance(deltaTime, target);
    dampValue = engine::Vector3::Lerp(dampValue, goal, damp * deltaTime);
}

}  // namespace game
