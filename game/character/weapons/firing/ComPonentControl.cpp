/*
 * Plays a gun model's shot effects and reads their settings from JSON. The codec fills the
 * Components record, from which Awake looks up the flash renderers and darkens flash and light, so
 * that a shot starts from the off state. SetIE is the entry for one shot: it counts it, starts the
 * MuzzleFlash routine, plays the sound and, when a bullet template is named, spawns and pushes a
 * bullet. MuzzleFlash switches the flash on, waits, and switches it off again.
 */
#include "game/character/weapons/firing/ComPonentControl.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/character/weapons/projectiles/ProjectileScript.h"
#include "game/ui/hud/GameOnThePadPanel.h"

namespace engine {

namespace {
// Reads one optional key: when it is absent the member keeps its value and no error is reported. A
// codec error gets the key in front, so a failure in "sound" comes back as "sound: " and the
// codec's text.
template <class F>
std::string ReadMember(const nlohmann::json& j, const char* key, F& member, LoadContext& lc) {
    auto it = j.find(key);
    if (it == j.end()) return {};
    std::string error = FieldCodec<F>::Read(*it, member, lc);
    return error.empty() ? error : std::string(key) + ": " + error;
}
}  // namespace

// An empty string means success. Reading stops at the first error, and members read before it stay
// written in out.
std::string FieldCodec<game::ComPonentControl::components>::Read(const nlohmann::json& j,
                                                                 game::ComPonentControl::components& out,
                                                                 LoadContext& lc) {
    if (!j.is_object()) return "expected an object of shot-effect settings";
    // A new setting needs both an entry here and a ReadMember line below: without the entry its
    // key is refused, without the line it is accepted but ignored.
    static constexpr const char* kKeys[] = {"useMuzzleflash",
                                            "sideMuzzle",
                                            "topMuzzle",
                                            "frontMuzzle",
                                            "muzzleflashSideSprites",
                                            "useLightFlash",
                                            "lightFlash",
                                            "playSmoke",
                                            "smokeParticles",
                                            "playSparks",
                                            "sparkParticles",
                                            "playTracers",
                                            "bulletTracerParticles",
                                            "bulletParticle",
                                            "weaponTrail",
                                            "sound",
                                            "audioSource"};
    // Keys are checked before anything is read, so a misspelt one refuses the record with out
    // untouched.
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : kKeys) known |= it.key() == k;
        if (!known) return "unknown setting \"" + it.key() + "\"";
    }
    std::string e;
    if (!(e = ReadMember(j, "useMuzzleflash", out.useMuzzleflash, lc)).empty()) return e;
    if (!(e = ReadMember(j, "sideMuzzle", out.sideMuzzle, lc)).empty()) return e;
    if (!(e = ReadMember(j, "topMuzzle", out.topMuzzle, lc)).empty()) return e;
    if (!(e = ReadMember(j, "frontMuzzle", out.frontMuzzle, lc)).empty()) return e;
    if (!(e = ReadMember(j, "muzzleflashSideSprites", out.muzzleflashSideSprites, lc)).empty()) return e;
    if (!(e = ReadMember(j, "useLightFlash", out.useLightFlash, lc)).empty()) return e;
    if (!(e = ReadMember(j, "lightFlash", out.lightFlash, lc)).empty()) return e;
    if (!(e = ReadMember(j, "playSmoke", out.playSmoke, lc)).empty()) return e;
    if (!(e = ReadMember(j, "smokeParticles", out.smokeParticles, lc)).empty()) return e;
    if (!(e = ReadMember(j, "playSparks", out.playSparks, lc)).empty()) return e;
    if (!(e = ReadMember(j, "sparkParticles", out.sparkParticles, lc)).empty()) return e;
    if (!(e = ReadMember(j, "playTracers", out.playTracers, lc)).empty()) return e;
    if (!(e = ReadMember(j, "bulletTracerParticles", out.bulletTracerParticles, lc)).empty()) return e;
    if (!(e = ReadMember(j, "bulletParticle", out.bulletParticle, lc)).empty()) return e;
    if (!(e = ReadMember(j, "weaponTrail", out.weaponTrail, lc)).empty()) return e;
    if (!(e = ReadMember(j, "sound", out.sound, lc)).empty()) return e;
    if (!(e = ReadMember(j, "audioSource", out.audioSource, lc)).empty()) return e;
    return {};
}

}  // namespace engine

namespace game {

void ComPonentControl::Awake() {
    // A flash object that is unset or has no renderer gives a null reference, which
    // SetFlashRenderers skips, so a model may carry just some of the three.
    auto rendererOf = [](const engine::Ref<engine::GameObject>& o) -> engine::Ref<engine::Renderer> {
        return o ? engine::Ref<engine::Renderer>(o->GetComponent<engine::Renderer>()) : nullptr;
    };
    sideRenderer_ = rendererOf(Components.sideMuzzle);
    topRenderer_ = rendererOf(Components.topMuzzle);
    frontRenderer_ = rendererOf(Components.frontMuzzle);
    SetFlashRenderers(false);
    // Switched off whatever useLightFlash says; with that setting false, MuzzleFlash leaves the
    // light alone.
    if (Components.lightFlash) Components.lightFlash->SetEnabled(false);
}

void ComPonentControl::SetFlashRenderers(bool on) {
    for (auto* r : {&sideRenderer_, &topRenderer_, &frontRenderer_})
        if (*r) (*r)->SetEnabled(on);
}

void ComPonentControl::SetIE() {
    engine::Transform* parent = transform().parent();
    // These checks come before anything is counted or played. An object at the top of its
    // hierarchy has no parent and so plays nothing.
    if (!parent || !parent->gameObject().activeInHierarchy() || !gameObject().activeInHierarchy() ||
        !enabled())
        return;
    ++shotCount;
    StartRoutine(MuzzleFlash(), "MuzzleFlash");
    if (Components.audioSource && Components.sound) Components.audioSource->PlayOneShot(Components.sound);
    // The shot is already counted and its flash and sound requested, so a model without a bullet
    // template still gets those.
    if (Components.bulletParticle.empty()) return;
    engine::Context& ctx = engine::Context::Current();
    engine::Vector3 at = transform().position();
    engine::GameObject* bullet =
        ctx.Instantiate(Components.bulletParticle, at, engine::Quaternion::identity());
    if (!bullet) return;
    // The push follows the forward axis of the topmost object, so turning the gun model alone does
    // not change the bullet's direction.
    if (auto* body = bullet->GetComponent<engine::Rigidbody>())
        body->AddForce(transform().root()->forward() * BulletForce, engine::ForceMode::Force);
    // Stays false when there is no HUD or no aim panel; otherwise it tells whether the panel is
    // switched on at the moment of the shot.
    bool scoped = false;
    if (GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get())
        scoped = hud->aimPanel && hud->aimPanel->activeSelf();
    if (auto* projectile = bullet->GetComponent<ProjectileScript>())
        projectile->SetOriPoint(at, BulletMaxDistance, scoped);
}

engine::Routine ComPonentControl::MuzzleFlash() {
    engine::RandomGenerator& random = engine::Context::Current().Random();
    if (Components.useMuzzleflash) {
        // Side and top sprites are drawn independently and may be the same. With an empty list
        // there is nothing to draw from: the last sprites stay recorded and the renderers still go
        // on.
        if (!Components.muzzleflashSideSprites.empty()) {
            sideSpriteShown = *random.Choice(Components.muzzleflashSideSprites);
            topSpriteShown = *random.Choice(Components.muzzleflashSideSprites);
        }
        SetFlashRenderers(true);
    }
    if (Components.useLightFlash && Components.lightFlash) Components.lightFlash->SetEnabled(true);
    if (Components.playSmoke && Components.smokeParticles) Components.smokeParticles->Play();
    if (Components.playSparks && Components.sparkParticles) Components.sparkParticles->Play();
    if (Components.playTracers && Components.bulletTracerParticles) Components.bulletTracerParticles->Play();
    co_await engine::Wait::Seconds(0.02f);
    // The light is tested again because its reference may have changed during the wait. The
    // particle systems are not stopped here.
    if (Components.useMuzzleflash) SetFlashRenderers(false);
    if (Components.useLightFlash && Components.lightFlash) Components.lightFlash->SetEnabled(false);
}

void RegisterComPonentControl(engine::TypeRegistry& reg) {
    reg.Component<ComPonentControl>("ComPonentControl").Field("Components", &ComPonentControl::Components);
    reg.Method<&ComPonentControl::SetIE>("SetIE");
    reg.Method<&ComPonentControl::MuzzleFlash>("MuzzleFlash");
}

}  // namespace game
