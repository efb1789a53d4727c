/*
 * Plays an explosion's sound and removes its object after despawnTime seconds. Start sets the
 * volume, starts the removal routine and then plays the clip; the light flash is a separate
 * routine that Start does not run.
 */
#include "game/character/weapons/effects/ExplosionScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Light.h"

namespace game {

void ExplosionScript::Start() {
    // The volume goes to the source on this object, before any playback starts. With no saved
    // setting it becomes 0.
    if (auto* own = GetComponent<engine::AudioSource>())
        own->volume = engine::PlayerPrefs::GetFloat("Volume", 0.0f);
    StartRoutine(DespawnLater(), "DespawnLater");
    // The source is optional, and the removal routine is already running by now, so an explosion
    // without one still goes away.
    if (audioSource) {
        audioSource->clip = explosionSounds;
        audioSource->Play();
    }
}

engine::Routine ExplosionScript::DespawnLater() {
    co_await engine::Wait::Seconds(despawnTime);
    engine::Destroy(gameObject());
}

engine::Routine ExplosionScript::LightFlash() {
    if (lightFlash) lightFlash->SetEnabled(true);
    co_await engine::Wait::Seconds(lightDuration);
    // The reference is tested again because the light may have gone during the wait.
    if (lightFlash) lightFlash->SetEnabled(false);
}

void RegisterExplosionScript(engine::TypeRegistry& reg) {
    reg.Component<ExplosionScript>("ExplosionScript")
        .Field("despawnTime", &ExplosionScript::despawnTime)
        .Field("lightDuration", &ExplosionScript::lightDuration)
        .Field("lightFlash", &ExplosionScript::lightFlash)
        .Field("explosionSounds", &ExplosionScript::explosionSounds)
        .Field("audioSource", &ExplosionScript::audioSource);
    // Both routines are registered by name, next to the fields that set their waiting times.
    reg.Method<&ExplosionScript::DespawnLater>("DespawnLater");
    reg.Method<&ExplosionScript::LightFlash>("LightFlash");
}

}  // namespace game
