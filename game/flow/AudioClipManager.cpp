/*
 * Publishes itself as the shared instance, reads the stored volume once in Awake and plays the
 * button click at that volume.
 */
#include "game/flow/AudioClipManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/PrefKeys.h"

namespace game {

engine::Ref<AudioClipManager>& AudioClipManager::Instance() {
    return engine::InstanceSlot<AudioClipManager>();
}

void AudioClipManager::Awake() {
    Instance() = this;
    audioPlay = GetComponent<engine::AudioSource>();
    float stored = engine::PlayerPrefs::GetFloat(PrefKeys::Volume, 1.0f);
    // The finite test comes first because clamp would let NaN through. A stored 1.7 becomes 1,
    // -0.2 becomes 0 and NaN becomes 1.
    volum = std::isfinite(stored) ? std::clamp(stored, 0.0f, 1.0f) : 1.0f;
}

void AudioClipManager::PlayClick() {
    if (!audioPlay || !buttonClick) {
        // Warns once per component, however many clicks follow; if both parts are missing, only
        // the audio source is named.
        if (!missingLogged_)
            engine::LogWarning("AudioClipManager on \"" + gameObject().name() + "\": no " +
                               (audioPlay ? "buttonClick clip" : "audio source") + "; clicks are silent");
        missingLogged_ = true;
        return;
    }
    audioPlay->PlayOneShot(buttonClick, volum);
}

}  // namespace game
