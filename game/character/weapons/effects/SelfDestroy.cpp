/*
 * Gives a short-lived object its sound and its end: Start finds the audio source, plays a random
 * clip and schedules the removal, which happens with or without a sound.
 */
#include "game/character/weapons/effects/SelfDestroy.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"

namespace game {

void SelfDestroy::Start() {
    aSource = GetComponent<engine::AudioSource>();
    if (aSource && crashsound.size() >= 2) {
        // With 3 clips the pick is 1 or 2; the size check keeps the range from being empty.
        int pick = engine::Context::Current().Random().RangeInt(1, static_cast<int>(crashsound.size()) - 1);
        aSource->clip = crashsound[static_cast<size_t>(pick)];
        aSource->Play();
    }
    engine::Destroy(gameObject(), Lifetime);
}

void RegisterSelfDestroy(engine::TypeRegistry& reg) {
    reg.Component<SelfDestroy>("SelfDestroy").Field("crashsound", &SelfDestroy::crashsound);
}

}  // namespace game
