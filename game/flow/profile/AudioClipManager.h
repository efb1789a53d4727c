#pragma once
// AudioClipManager: the sound bank, a scene singleton.
//
// Holds the common clips (button click, shot and reload sounds by weapon index, melee, jump,
// step, death), set in the scene, and plays the button click for every menu and HUD button
// on the audio source of its own object. Other sound players read its clip fields and its
// `volum`; the volume slider sets the volume of its audio source directly.
//
// The click volume `volum` is read once, at creation, from "Volume" (default 1 here, so a
// device that never stored a volume clicks at full volume); later changes of "Volume" reach
// the bank only through its audio source. A stored value outside 0..1 (a hand-edited profile)
// is clamped into that range.
//
// Each scene that has buttons or a match controller carries one bank object; it is not kept
// across scene loads, and each creation replaces Instance. A bank without an audio source or
// without a click clip logs the missing part once and stays silent rather than failing.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class AudioClipManager : public engine::Component {
  public:
    // The bank of the current context; null until one is created.
    static engine::Ref<AudioClipManager>& Instance();

    // --- Set in the scene -------------------------------------------------------------------
    engine::AudioClip buttonClick;
    std::vector<engine::AudioClip> gunShoot;   // by weapon index
    std::vector<engine::AudioClip> gunReload;  // by weapon index
    engine::AudioClip meleeAttack;
    engine::AudioClip playerJump;
    engine::AudioClip playerStep;
    engine::AudioClip death;

    // --- Found or read at creation ----------------------------------------------------------
    float volum = 1.0f;  // 0..1, the click's volume scale
    engine::Ref<engine::AudioSource> audioPlay;

    void Awake() override;

    // Plays buttonClick once on audioPlay at volume volum, over whatever the source plays.
    void PlayClick();

  private:
    bool missingLogged_ = false;
};

// Registers AudioClipManager's configurable fields and the methods called on it by name.
void RegisterAudioClipManager(engine::TypeRegistry& registry);

}  // namespace game
