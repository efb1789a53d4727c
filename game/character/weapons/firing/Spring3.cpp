#include "game/character/weapons/firing/Spring3.h"

namespace game {

void Spring3::Update(float deltaTime, engine::Vector3 target) {
    value -= dampValue * (deltaTime * frequence);
    dampValue = engine::Vector3::Lerp(dampValue, value - target, damp * deltaTime);
}

}  // namespace game
