/*
 * Emits from OnEnable rather than once at start, so an object that is switched off and on again
 * emits anew each time.
 */
#include "game/character/weapons/effects/ParticleImpactEnable.h"

#include "engine/core/reflection/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"

namespace game {

void ParticleImpactEnable::OnEnable() {
    if (smoke) smoke->Emit(1);
}

void RegisterParticleImpactEnable(engine::TypeRegistry& reg) {
    reg.Component<ParticleImpactEnable>("ParticleImpactEnable").Field("smoke", &ParticleImpactEnable::smoke);
}

}  // namespace game
