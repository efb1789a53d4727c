#pragma once
// lookAtBike: turns a rider's bone toward a point of the bike after the animation has posed it
// (LateUpdate), then by the offsets (degrees). A display part wired in the vehicle templates;
// nothing else reads it. `rotSpeed` and `localPos` are not read (and not template fields).
#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"

namespace engine {
class TypeRegistry;
class Transform;
}  // namespace engine

namespace game {

class lookAtBike : public engine::Component {
  public:
    engine::Ref<engine::Transform> boneToRotate;
    float OffsetX = 0, OffsetY = 0, OffsetZ = 0;
    engine::Ref<engine::Transform> objToLook;
    float rotSpeed = 2;
    engine::Vector3 localPos;
    void LateUpdate() override;
};

void RegisterlookAtBike(engine::TypeRegistry& registry);

}  // namespace game
