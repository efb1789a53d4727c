#pragma once
// The per-context audio state: the sources currently playing (advanced at each frame start)
// and the listener's volume and pause. Sources join when they start playing and leave when
// they stop or are destroyed, so silent sources cost nothing.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/runtime/Context.h"

namespace engine {

class AudioSystem : public System {
  public:
    float listenerVolume = 1.0f;
    bool listenerPaused = false;

    void Track(AudioSource& source);
    // Sources playing or paused.
    size_t ActiveSources() const { return active_.size(); }

    void FrameStart(Context& context) override;

  private:
    std::vector<Ref<AudioSource>> active_;
};

}  // namespace engine
