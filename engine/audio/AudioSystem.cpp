/*
 * Advances the listed sources at the start of a frame and drops those that are finished or
 * destroyed. The listener calls read and set volume and pause on the same system, found through
 * the current context.
 */
#include "engine/audio/AudioSystem.h"

#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/base/Log.h"

namespace engine {

void AudioSystem::Track(AudioSource& source) {
    active_.emplace_back(&source);
}

void AudioSystem::FrameStart(Context& context) {
    // A listener pause is a zero step and not a skipped pass, so destroyed sources still leave the
    // list meanwhile.
    double dt = listenerPaused ? 0.0 : context.Time().unscaledDeltaTime;
    std::erase_if(active_, [dt](const Ref<AudioSource>& ref) {
        AudioSource* s = ref.Get();
        if (!s) return true;
        if (s->Advance(dt)) return false;
        // Clearing the flag lets the next Play list the source again.
        s->tracked_ = false;
        return true;
    });
}

float AudioListener::volume() {
    return Context::Current().GetSystem<AudioSystem>().listenerVolume;
}

void AudioListener::SetVolume(float v) {
    if (!std::isfinite(v)) {
        LogWarning("AudioListener.volume: refused a non-finite value");
        return;
    }
    Context::Current().GetSystem<AudioSystem>().listenerVolume = v < 0 ? 0 : (v > 1 ? 1 : v);
}

bool AudioListener::pause() {
    return Context::Current().GetSystem<AudioSystem>().listenerPaused;
}

void AudioListener::SetPause(bool paused) {
    Context::Current().GetSystem<AudioSystem>().listenerPaused = paused;
}

}  // namespace engine
