#pragma once
// ExplosionScript: on an explosion template. Before its first frame it sets its own audio
// source's volume from the preference "Volume" (0 when absent), plays `explosionSounds` on
// `audioSource` and removes its object `despawnTime` seconds later. `LightFlash` (the light on
// for `lightDuration`) is kept callable by name; nothing starts it.
#include "engine/audio/AudioClip.h"
#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
class Light;
class AudioSource;
}  // namespace engine

namespace game {

class ExplosionScript : public engine::Component {
  public:
    float despawnTime = 10.0f;    // seconds
    float lightDuration = 0.02f;  // seconds
    engine::Ref<engine::Light> lightFlash;
    engine::AudioClip explosionSounds;
    engine::Ref<engine::AudioSource> audioSource;

    void Start() override;
    engine::Routine DespawnLater();
    engine::Routine LightFlash();
};

// Registers ExplosionScript's configurable fields and the methods called on it by name.
void RegisterExplosionScript(engine::TypeRegistry& registry);

}  // namespace game
