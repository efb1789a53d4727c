#pragma once
// A particle effect as recorded state: playing, paused or stopped, with play and emit counts.
//
// A looping system plays until stopped; a non-looping one stops `duration` seconds of scaled
// time after Play (effects follow timeScale). Play, Stop, Pause and Clear act on the child
// particle systems too unless asked not to. playOnAwake starts the system whenever it is
// enabled on an active object; disabling it or its object stops it.
#include "engine/core/objects/Component.h"

namespace engine {

class ParticleSystem : public Component {
  public:
    // --- Configurable fields --------------------------------------------------------------
    float duration = 5.0f;  // seconds
    bool loop = true;
    bool playOnAwake = true;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count) { emitted_ += count > 0 ? count : 0; }
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !isPlaying() && !paused_; }
    // Seconds played since the last Play.
    float time() const;

    int playCount() const { return playCount_; }
    int stopCount() const { return stopCount_; }
    int emitted() const { return emitted_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    template <class F>
    void Each(bool withChildren, F f);
    double Clock() const;
    bool started_ = false;
    bool paused_ = false;
    double startClock_ = 0;
    double pausedElapsed_ = 0;
    int playCount_ = 0;
    int stopCount_ = 0;
    int emitted_ = 0;
};

}  // namespace engine
