#pragma once
// DestroyEffect: removes its object on the frame the key Z, X or C goes down.
#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
}  // namespace engine

namespace game {

class DestroyEffect : public engine::Component {
  public:
    void Update() override;
};

// Registers DestroyEffect's configurable fields and the methods called on it by name.
void RegisterDestroyEffect(engine::TypeRegistry& registry);

}  // namespace game
