#pragma once
// WheelAlignment: puts a wheel mesh on its wheel collider's pose every frame; a front wheel
// instead takes the collider's steer angle as its yaw (and, with `rearWheel` set, that wheel's
// local rotation on top). A display part wired in the vehicle templates; nothing else reads it.
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "engine/physics/WheelCollider.h"

namespace engine {
class TypeRegistry;
class GameObject;
}  // namespace engine

namespace game {

class WheelAlignment : public engine::Component {
  public:
    engine::Ref<engine::WheelCollider> m_WheelCollider;
    engine::Ref<engine::GameObject> m_WheelMesh;
    engine::Ref<engine::GameObject> rearWheel;
    bool isFrontWheel = false;
    void Update() override;
};

void RegisterWheelAlignment(engine::TypeRegistry& registry);

}  // namespace game
