/*
 * Keeps the scene's shared clips and plays the button click. Awake has to run before PlayClick,
 * because it finds the audio source and turns the stored volume into a usable scale; PlayClick
 * then reads both without touching the preferences again.
 */
#include "game/flow/profile/AudioClipManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/profile/PrefKeys.h"

namespace game {

engine::Ref<AudioClipManager>& AudioClipManager::Instance() {
    return engine::InstanceSlot<AudioClipManager>();
}

void AudioClipManager::Awake() {
    Instance() = this;
    audioPlay = GetComponent<engine::AudioSource>();
    float stored = engine::PlayerPrefs::GetFloat(PrefKeys::Volume, 1.0f);
    // A stored 1.7 becomes 1 and -0.2 becomes 0. NaN needs the separate test, because std::clamp
    // compares with < and would return it unchanged; it falls back to 1, as infinities do.
    volum = std::isfinite(stored) ? std::clamp(stored, 0.0f, 1.0f) : 1.0f;
}

void AudioClipManager::PlayClick() {
    // Both parts are tested on each click, so a source or clip assigned later starts to sound
    // without a restart.
    if (!audioPlay || !buttonClick) {
        // The flag covers both causes together: with source and clip both missing, the one warning
        // names only the audio source.
        if (!missingLogged_)
            engine::LogWarning("AudioClipManager on \"" + gameObject().name() + "\": no " +
                               (audioPlay ? "buttonClick clip" : "audio source") + "; clicks are silent");
        missingLogged_ = true;
        return;
    }
    audioPlay->PlayOneShot(buttonClick, volum);
}

void RegisterAudioClipManager(engine::TypeRegistry& reg) {
    // volum and audioPlay are taken at creation, not configured.
    reg.Component<AudioClipManager>("AudioClipManager")
        .Field("buttonClick", &AudioClipManager::buttonClick)
        .Field("gunShoot", &AudioClipManager::gunShoot)
        .Field("gunReload", &AudioClipManager::gunReload)
        .Field("meleeAttack", &AudioClipManager::meleeAttack)
        .Field("playerJump", &AudioClipManager::playerJump)
        .Field("playerStep", &AudioClipManager::playerStep)
        .Field("death", &AudioClipManager::death);
    // Button listeners set in the scenes call it by name.
    reg.Method<&AudioClipManager::PlayClick>("PlayClick");
}

}  // namespace game
