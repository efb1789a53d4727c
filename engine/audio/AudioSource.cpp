/*
 * Keeps playback as plain bookkeeping: a position for the main clip, one-shots with positions of
 * their own, and a pause flag shared by both. Play and PlayOneShot record the play and list the
 * source with the AudioSystem, which then calls Advance until it returns false. Stop leaves that
 * list alone; the next Advance drops the source.
 */
#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/base/Log.h"
#include "engine/core/runtime/Context.h"

namespace engine {

void AudioSource::Track() {
    // Play may run again while the source is still listed. A second entry would advance it twice a
    // frame.
    if (tracked_) return;
    tracked_ = true;
    GetContext().GetSystem<AudioSystem>().Track(*this);
}

void AudioSource::Note(const AudioClip& played, float volumeScale, bool oneShot) {
    recentPlays_.push_back({played.name, volumeScale, oneShot, GetContext().FrameCount()});
    if (recentPlays_.size() > kMaxRecentPlays) recentPlays_.pop_front();
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        LogDebug("AudioSource.Play ignored: the source on \"" + gameObject().name() + "\" is disabled");
        return;
    }
    if (!clip) return;  // nothing to play, as with no clip assigned
    playing_ = true;
    paused_ = false;
    position_ = 0;
    ++playCount_;
    Note(clip, 1.0f, false);
    Track();
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0;
    oneShots_.clear();
}

void AudioSource::Pause() {
    // An idle source ignores this, so a set pause flag means there is something to resume.
    if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (!oneShot) {
        LogWarning("AudioSource.PlayOneShot on \"" + gameObject().name() + "\" without a clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        LogDebug("AudioSource.PlayOneShot ignored: the source on \"" + gameObject().name() +
                 "\" is disabled");
        return;
    }
    oneShots_.push_back({oneShot, 0});
    ++oneShotCount_;
    Note(oneShot, volumeScale, true);
    Track();
}

bool AudioSource::isPlaying() const {
    return !paused_ && (playing_ || !oneShots_.empty());
}

float AudioSource::EffectiveVolume() const {
    if (mute) return 0.0f;
    const auto* audio = GetContext().FindSystem<AudioSystem>();
    return volume * (audio ? audio->listenerVolume : 1.0f);
}

bool AudioSource::Advance(double seconds) {
    // Returning true keeps a paused source listed, so UnPause needs no new Track.
    if (paused_) return true;
    double step = seconds * std::fabs(static_cast<double>(pitch));
    // An infinite pitch times a zero frame time gives NaN, which would stick in the position.
    if (!std::isfinite(step)) step = 0;
    if (playing_) {
        position_ += step;
        double length = clip.length;
        if (position_ >= length) {
            if (!loop) {
                playing_ = false;
                position_ = 0;
            } else if (length > 0) {
                // The overshoot carries over: with length 2.0, a position of 2.15 wraps to 0.15.
                position_ = std::fmod(position_, length);
            } else {
                position_ = 0;
            }
        }
    }
    for (auto& shot : oneShots_) shot.position += step;
    std::erase_if(oneShots_, [](const OneShot& s) { return s.position >= s.clip.length; });
    return playing_ || !oneShots_.empty();
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
