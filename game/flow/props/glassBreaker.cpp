/*
 * Swaps an intact pane for shards once, then schedules the pane's own removal. The broken_ flag
 * guards the whole sequence, so repeated hits add no further shards, audio sources or timers. The
 * pane object itself stays until the delayed call, because it carries the sound and is the parent
 * of the shards.
 */
#include "game/flow/props/glassBreaker.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/base/Random.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"

namespace game {

void glassBreaker::BreakerGlass() {
    if (broken_) return;
    broken_ = true;
    auto& ctx = engine::Context::Current();
    if (auto* mesh = GetComponent<engine::MeshRenderer>()) mesh->SetEnabled(false);
    if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    if (!brokenGlass.empty()) {
        engine::Transform& t = transform();
        if (engine::GameObject* shards = ctx.Instantiate(brokenGlass, t.position(), t.rotation())) {
            // The scale is read before parenting and written back after it, since parenting may
            // recompute the local scale. The shards therefore scale with the pane: a local scale
            // of 1 under a pane scaled by 2 shows at size 2.
            engine::Vector3 scale = shards->transform().localScale();
            shards->transform().SetParent(&t, true);
            shards->transform().SetLocalScale(scale);
        }
    }
    auto& source = gameObject().AddComponent<engine::AudioSource>();
    source.spatialBlend = 0.9f;
    // A null pick leaves the added source without a clip and silent; the rest of the break still
    // runs.
    if (const engine::AudioClip* clip = ctx.Random().Choice(breakSounds)) {
        source.clip = *clip;
        source.Play();
    }
    if (ctx.Trace().Enabled()) ctx.Trace().Emit("glass_break", {{"pane", gameObject().name()}});
    Invoke("Destroy", 10.0f);
}

void glassBreaker::Destroy() {
    engine::Context::Current().Destroy(gameObject());
}

void RegisterglassBreaker(engine::TypeRegistry& reg) {
    reg.Component<glassBreaker>("glassBreaker")
        .Field("brokenGlass", &glassBreaker::brokenGlass)
        .Field("breakSounds", &glassBreaker::breakSounds);
    // BreakerGlass schedules the removal with the text "Destroy", so that text and the name
    // registered here must stay equal.
    reg.Method<&glassBreaker::BreakerGlass>("BreakerGlass");
    reg.Method<&glassBreaker::Destroy>("Destroy");
}

}  // namespace game
