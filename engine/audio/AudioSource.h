#pragma once
// A sound emitter on an object: a clip with volume, pitch and loop, played, paused, stopped,
// and one-shot clips over it.
//
// No samples are mixed; playback is a position that the context's AudioSystem advances at
// the start of every frame by the unscaled frame time x |pitch| (sound ignores timeScale, as
// it does on a device). isPlaying() reads true from Play until the frame start at which the
// position reaches the clip's length (never, when looping), false while paused, and is
// stable within a frame. PlayOneShot plays another clip over the current one without
// touching `clip`; isPlaying() also covers one-shots still sounding, and Stop ends them too.
// Disabling the source (or deactivating its object) stops it; enabling it with playOnAwake
// and a clip starts it, as at creation. Play on a disabled source is ignored, and
// PlayOneShot without a clip is refused (both logged). Recorded for tests: play counts and
// the last kMaxRecentPlays plays (clip, volume scale, one-shot flag, frame).
#include <deque>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/objects/Component.h"

namespace engine {

class AudioSource : public Component {
  public:
    static constexpr size_t kMaxRecentPlays = 32;

    // --- Configurable fields --------------------------------------------------------------
    AudioClip clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback speed factor
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float spatialBlend = 0.0f;   // 0 = 2D, 1 = 3D
    float minDistance = 1.0f;    // metres
    float maxDistance = 500.0f;  // metres

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
    bool isPlaying() const;
    // Playback position of `clip`, in seconds.
    float time() const { return static_cast<float>(position_); }
    // What a listener would hear of this source at volume 1 (mute, volume, listener volume).
    float EffectiveVolume() const;

    struct PlayRecord {
        std::string clip;
        float volumeScale = 1.0f;
        bool oneShot = false;
        int frame = 0;
    };
    int playCount() const { return playCount_; }
    int oneShotCount() const { return oneShotCount_; }
    const std::deque<PlayRecord>& recentPlays() const { return recentPlays_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class AudioSystem;
    struct OneShot {
        AudioClip clip;
        double position = 0;
    };
    // Advances playback by `seconds` of wall time; false once nothing is left to play.
    bool Advance(double seconds);
    void Track();
    void Note(const AudioClip& played, float volumeScale, bool oneShot);

    bool playing_ = false;
    bool paused_ = false;
    bool tracked_ = false;
    double position_ = 0;
    std::vector<OneShot> oneShots_;
    int playCount_ = 0;
    int oneShotCount_ = 0;
    std::deque<PlayRecord> recentPlays_;
};

}  // namespace engine
