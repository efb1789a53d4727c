#pragma once
// WheelAlignment_Script: puts its wheel mesh on the ground below its wheel collider (a ray down
// the suspension's length plus the radius; with no ground in reach, at the suspension's full
// drop) and spins it by the collider's rpm. A tank's wheel (`itsTank`) has its steer angle held
// at 0. A display part wired in the vehicle templates; nothing else reads it.
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "engine/physics/WheelCollider.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class WheelAlignment_Script : public engine::Component {
  public:
    engine::Ref<engine::WheelCollider> CorrespondingCollider;
    bool itsTank = false;
    float RotationValue = 0;
    void Update() override;
};

void RegisterWheelAlignment_Script(engine::TypeRegistry& registry);

}  // namespace game
