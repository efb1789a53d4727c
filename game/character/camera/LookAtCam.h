#pragma once
// LookAtCam: every frame after all updates, when it has a target, its object looks at it.
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class LookAtCam : public engine::Component {
  public:
    engine::Ref<engine::Transform> target;

    void LateUpdate() override;
};

// Registers LookAtCam's configurable fields.
void RegisterLookAtCam(engine::TypeRegistry& registry);

}  // namespace game
