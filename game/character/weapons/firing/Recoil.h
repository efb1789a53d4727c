#pragma once
// Recoil: kicks its object's rotation when the primary mouse button goes down and lets it
// spring back. The kick is a random Euler offset (pitch -20..-1, yaw -3..2 degrees) written into
// the spring; each physics step advances the spring toward rest and eases the rotation 0.75 of
// the way toward the spring's angles.
#include <optional>

#include "engine/core/objects/Component.h"
#include "game/character/weapons/firing/SpringEulerAngle.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class Recoil : public engine::Component {
  public:
    std::optional<SpringEulerAngle> recoilTarget;  // built at creation from damp and frequence
    float damp = 20.0f;
    float frequence = 15.0f;

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
};

// Registers Recoil's configurable fields and the methods called on it by name.
void RegisterRecoil(engine::TypeRegistry& registry);

}  // namespace game
