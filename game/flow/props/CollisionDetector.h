#pragma once
// CollisionDetector: a debugging trigger that logs "JERRy" when an object named "jerrycan"
// enters it.
#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class CollisionDetector : public engine::Component {
  public:
    void OnTriggerEnter(engine::Collider& other) override;
};

void RegisterCollisionDetector(engine::TypeRegistry& registry);

}  // namespace game
