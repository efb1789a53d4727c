/*
 * Limits how long a pooled hit mark stays out and poses it when it is played. Activation starts
 * the timer that ends in SetEffectOff, while PlayEffect is a separate call that chooses by
 * effectType between turning the mark and swinging it.
 */
#include "game/character/weapons/effects/AutoRecycleEffect.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "game/character/weapons/pools/PoolController.h"

namespace game {

void AutoRecycleEffect::OnEnable() {
    Invoke("SetEffectOff", Lifetime);
}

void AutoRecycleEffect::SetEffectOff() {
    if (PoolController* pool = PoolController::_instance().Get())
        pool->RecycleEffect(effectType, gameObject());
    else
        gameObject().SetActive(false);
}

void AutoRecycleEffect::PlayEffect(int SwingType, engine::Vector3 rota) {
    if (effectType == 1) {
        // A zero vector has no direction to look along, so the mark then keeps its rotation.
        if (rota.SqrMagnitude() > 0) transform().SetRotation(engine::Quaternion::LookRotation(rota));
    } else if (effectType == 0) {
        SwingEffect(SwingType);
    }
}

void AutoRecycleEffect::SwingEffect(int SwingType) {
    engine::Context& ctx = engine::Context::Current();
    swingType = SwingType;
    // Swing type 1 draws from a range 100 degrees above the one used for every other value, which
    // sets the two swings clearly apart while each still varies a little.
    int r = SwingType == 1 ? ctx.Random().RangeInt(110, 129) : ctx.Random().RangeInt(10, 29);
    if (markTr) markTr->SetLocalEulerAngles({0, static_cast<float>(r), 0});
    if (!sparkEffect.empty()) {
        createEffect = ctx.Instantiate(sparkEffect, transform().position(), transform().rotation());
        // Each spark gets its own removal delay, so a later swing can overwrite createEffect
        // without leaving the earlier spark behind.
        if (createEffect) ctx.Destroy(*createEffect, SparkLife);
    }
}

float AutoRecycleEffect::ResetEulerAngles(float EulerX) {
    // The result snaps to -90, 0 or 90. The limits differ: -45 gives -90, but 45 still gives 0.
    if (EulerX <= -45) return -90;
    if (EulerX > 45) return 90;
    return 0;
}

void RegisterAutoRecycleEffect(engine::TypeRegistry& reg) {
    reg.Component<AutoRecycleEffect>("AutoRecycleEffect")
        .Field("effectType", &AutoRecycleEffect::effectType)
        .Field("swingType", &AutoRecycleEffect::swingType)
        .Field("markTr", &AutoRecycleEffect::markTr)
        .Field("sparkEffect", &AutoRecycleEffect::sparkEffect)
        .Field("rotaEuler", &AutoRecycleEffect::rotaEuler);
    reg.Method<&AutoRecycleEffect::SetEffectOff>("SetEffectOff");
    reg.Method<&AutoRecycleEffect::PlayEffect>("PlayEffect");
    reg.Method<&AutoRecycleEffect::SwingEffect>("SwingEffect");
}

}  // namespace game
