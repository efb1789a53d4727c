#pragma once
// FrontWing: sets a bike's front fork to the front wheel's local z every frame. The fork takes
// the wheel's value rather than adding to it, so it never creeps. A display part wired in the
// vehicle templates; nothing else reads it.
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"

namespace engine {
class TypeRegistry;
class GameObject;
}  // namespace engine

namespace game {

class FrontWing : public engine::Component {
  public:
    engine::Ref<engine::GameObject> frontWheel, FrontFork;
    float Zpos = 0;
    void Update() override;
};

void RegisterFrontWing(engine::TypeRegistry& registry);

}  // namespace game
