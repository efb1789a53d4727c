#pragma once
// ParticleImpactEnable: each time it is enabled, one burst from `smoke` (when set).
#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
class ParticleSystem;
}  // namespace engine

namespace game {

class ParticleImpactEnable : public engine::Component {
  public:
    engine::Ref<engine::ParticleSystem> smoke;
    void OnEnable() override;
};

// Registers ParticleImpactEnable's configurable fields and the methods called on it by name.
void RegisterParticleImpactEnable(engine::TypeRegistry& registry);

}  // namespace game
