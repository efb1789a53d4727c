#pragma once
// The ear of the scene (one per scene, on the main camera by convention) and the global
// listener settings of the context: the master volume every source is heard at, and a pause
// that freezes every source's playback. Both are per context (static-looking, like the rest
// of the engine): AudioListener::SetVolume(PlayerPrefs::GetFloat("Volume", 1)).
#include "engine/core/objects/Component.h"

namespace engine {

class AudioListener : public Component {
  public:
    static float volume();
    // Clamped to [0, 1]; a non-finite value is refused (logged).
    static void SetVolume(float volume);
    static bool pause();
    static void SetPause(bool paused);
};

}  // namespace engine
