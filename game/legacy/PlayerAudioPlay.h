#pragma once
// PlayerAudioPlay: the legacy player's sound events, called by its animator by name.
//   StepAudio, JumpAudio      playerStep / playerJump on the object's audio source at `volum`
//   DeathAudio                death at volume 1
//   MeleeAudio                meleeAttack on the drawn weapon model's audio source
//   ShootAudio                the drawn model's shot effects (ComPonentControl.SetIE), then
//                             gunShoot[weapon id] on its audio source
//   ReloadAudio               gunReload[weapon id] on the drawn model's audio source
// `volum` is "Volume" (default 1). It holds the online controller inside a room, the offline
// one outside. A weapon model without an audio source or effects, or a clip index outside the
// sound bank, plays nothing.
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace game {

class LegacyPlayer;

class PlayerAudioPlay : public engine::Component {
  public:
    void Awake() override;

    void StepAudio();
    void JumpAudio();
    void DeathAudio();
    void MeleeAudio();
    void ShootAudio();
    void ReloadAudio();

    float Volume() const { return volum; }

  private:
    engine::GameObject* DrawnModel(int* weaponId) const;

    engine::Ref<engine::AudioSource> playerAudio;
    float volum = 1;
    engine::Ref<LegacyPlayer> playerM;   // PlayerMoveControl inside a room
    engine::Ref<LegacyPlayer> playerMO;  // PlayerMoveControlOffline outside
};

}  // namespace game
