#pragma once
// HandPlacement: pins the character's hands to two points (a glider's bar, a bike's grips). On
// each inverse-kinematics pass of the animator, while `handIk`, each hand goal gets position
// weight 1 and the position and rotation of its point; the rotation weights are left as they
// are. The glider and bike code set the two points and the flag. At creation it becomes the
// handScrpt of the character on its object.
#include <cstdint>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"

namespace engine {
class Animator;
class TypeRegistry;
}  // namespace engine

namespace game {

class HandPlacement : public engine::Component {
  public:
    engine::Ref<engine::Animator> _anim;  // found before the first frame
    engine::Ref<engine::Transform> LeftHandPos;
    engine::Ref<engine::Transform> RightHandPos;
    engine::Ref<engine::Transform> CamLookAt;  // not used
    bool handIk = false;

    void Awake() override;
    void Start() override;
    // Called by the animator's IK pass.
    void OnAnimatorIK(int32_t layerIndex);
};

// Registers HandPlacement's configurable fields and the methods called on it by name.
void RegisterHandPlacement(engine::TypeRegistry& registry);

}  // namespace game
