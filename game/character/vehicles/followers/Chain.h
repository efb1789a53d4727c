#pragma once
// Chain: keeps a bike's chain mesh at twice the rear wheel's local height, every physics step,
// so the chain follows the suspension. A display part wired in the vehicle templates; nothing
// else reads it.
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"

namespace engine {
class TypeRegistry;
class GameObject;
}  // namespace engine

namespace game {

class Chain : public engine::Component {
  public:
    engine::Ref<engine::GameObject> rearWheel, chain;
    float Ypos = 0;
    void FixedUpdate() override;
};

void RegisterChain(engine::TypeRegistry& registry);

}  // namespace game
