#pragma once
// EnemyAudio: the sound events of a computer opponent's body.
//
// Sits on a child object of the body. The body's animations call its events by name where a
// step lands, a shot leaves the barrel or a reload ends. At creation it takes the audio source
// of its own object (body sounds), reads "Volume" (1 when absent, clamped to 0..1) and binds to
// its body once: inside a room to the bot (AIMotor) on the parent object, outside one to the
// offline enemy there (any EnemyGunHolder that is not a bot). An object created outside a room
// never binds to a bot.
//
//   StepAudio, JumpAudio  body clip on the body's source at `volum`
//   DeathAudio            the death clip at full volume (the setting is not applied)
//   ShootAudio            the gun's shot effect, then its gunShoot clip on the gun's source
//   ReloadAudio           the gun's gunReload clip on the gun's source
//   ReloadOver            bot: AIMotor::OnReload (nothing happens); offline enemy: nothing
//   AttackMotion          bot: one shot (AIMotor::AttackMotion), on the owning copy only;
//                         offline enemy: nothing
//
// Choices and safe forms:
// - Gun events before a gun is shown (no gun in hand, index -1) play nothing, and an index
//   past the sound bank's clip lists plays nothing; a missing bank or clip is silent.
// - AttackMotion fires only where the bot is decided (its owner): the event plays on every
//   copy's animator, and a shot on every copy would multiply the damage.
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class AIMotor;
class EnemyGunHolder;

class EnemyAudio : public engine::Component {
  public:
    engine::Ref<engine::AudioSource> enemyAudio;  // the body's sounds
    float volum = 1.0f;                           // "Volume", 0..1
    engine::Ref<AIMotor> enemy;                   // the bot, bound inside a room
    engine::Ref<engine::Component> enemyOffline;  // the offline enemy, bound outside a room

    void Awake() override;

    // Animation events.
    void StepAudio();
    void JumpAudio();
    void DeathAudio();
    void ShootAudio();
    void ReloadAudio();
    void ReloadOver();
    void AttackMotion();

  private:
    EnemyGunHolder* Holder() const;
    EnemyGunHolder* offlineHolder_ = nullptr;  // enemyOffline's gun interface
};

void RegisterEnemyAudio(engine::TypeRegistry& registry);

}  // namespace game
