#pragma once
// ComPonentControl: the shot effect of one gun model (the character's, a bot's, an offline
// enemy's): muzzle-flash sprites, the muzzle light, smoke, sparks and tracer particles, the
// shot sound and an optional visible flying bullet.
//
// Every setting sits in one record, `Components`, read from the template as one JSON object
// ("Components": {"useMuzzleflash": true, "sideMuzzle": "Muzzle/Side", ...}); a key the record
// does not have is a content error. The renderers of the three flash objects are found once at
// creation (and switched off with the light), so a shot touches only stored references.
//
// Choices:
// - The engine draws no sprites, so the flash sprites drawn for a shot are kept here
//   (`sideSpriteShown`, `topSpriteShown`) for whoever looks; the flash objects' renderers are
//   what is switched on and off.
// - The flash routine is started directly under its name "MuzzleFlash" (stoppable by name), not
//   looked up by name at every shot.
// - The visible bullet is the one object a shot may create, and only when the model's template
//   names one (`bulletParticle`); the character's weapon models name none.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/objects/Component.h"
#include "engine/core/reflection/FieldCodec.h"
#include "engine/ui/Sprite.h"

namespace engine {
class TypeRegistry;
class GameObject;
class Light;
class ParticleSystem;
class AudioSource;
class Renderer;
}  // namespace engine

namespace game {

class ComPonentControl : public engine::Component {
  public:
    // The effect settings of one gun model.
    struct components {
        bool useMuzzleflash = false;
        engine::Ref<engine::GameObject> sideMuzzle;          // side flash (carries a renderer)
        engine::Ref<engine::GameObject> topMuzzle;           // top flash (carries a renderer)
        engine::Ref<engine::GameObject> frontMuzzle;         // front flash (carries a renderer)
        std::vector<engine::Sprite> muzzleflashSideSprites;  // drawn for the side and top flash
        bool useLightFlash = false;
        engine::Ref<engine::Light> lightFlash;
        bool playSmoke = false;
        engine::Ref<engine::ParticleSystem> smokeParticles;
        bool playSparks = false;
        engine::Ref<engine::ParticleSystem> sparkParticles;
        bool playTracers = false;
        engine::Ref<engine::ParticleSystem> bulletTracerParticles;
        engine::Template bulletParticle;              // visible bullet (Rigidbody + ProjectileScript)
        engine::Ref<engine::GameObject> weaponTrail;  // not used by code
        engine::AudioClip sound;                      // the shot sound
        engine::Ref<engine::AudioSource> audioSource;
    };
    components Components;

    // --- State ------------------------------------------------------------------------------------
    engine::Sprite sideSpriteShown;  // the sprites the latest flash drew
    engine::Sprite topSpriteShown;
    int shotCount = 0;  // shot effects played

    void Awake() override;

    // One shot's effects; nothing unless this object, its parent and the component are active.
    void SetIE();
    // The flash: sprites, renderers and light on, particles played; 0.02 s later off again.
    engine::Routine MuzzleFlash();

    // Forward push of the visible bullet (continuous force), its removal distance.
    static constexpr float BulletForce = 4000.0f;
    static constexpr float BulletMaxDistance = 1000.0f;

  private:
    void SetFlashRenderers(bool on);
    engine::Ref<engine::Renderer> sideRenderer_, topRenderer_, frontRenderer_;
};

// Registers ComPonentControl's configurable fields and the methods called on it by name.
void RegisterComPonentControl(engine::TypeRegistry& registry);

}  // namespace game

namespace engine {
// The `Components` record: a JSON object of the record's fields, each read as its own field.
template <>
struct FieldCodec<game::ComPonentControl::components> {
    static std::string Read(const nlohmann::json& j, game::ComPonentControl::components& out,
                            LoadContext& lc);
};
}  // namespace engine
