#pragma once
// DontGoThroughThings: keeps a fast body from passing through thin colliders: when a physics
// step moved it farther than its smallest half-extent, a ray along the move (against
// `layerMask`) sets it back just short of what it crossed.
#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
class Rigidbody;
}  // namespace engine

namespace game {

class DontGoThroughThings : public engine::Component {
  public:
    int layerMask = -1;
    float skinWidth = 0.1f;
    float minimumExtent = 0;
    float partialExtent = 0;
    float sqrMinimumExtent = 0;
    engine::Vector3 previousPosition{};
    engine::Ref<engine::Rigidbody> myRigidbody;

    void Awake() override;
    void FixedUpdate() override;
};

// Registers DontGoThroughThings's configurable fields and the methods called on it by name.
void RegisterDontGoThroughThings(engine::TypeRegistry& registry);

}  // namespace game
