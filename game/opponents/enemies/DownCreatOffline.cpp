/*
 * Glides a paratrooper body to its landing point and then removes it. Start fixes the speed,
 * Update moves the body each frame until it is near, and a delayed RemoveBody reports the landing
 * and destroys the object. The controller must set moveTo before Start runs.
 */
#include "game/opponents/enemies/DownCreatOffline.h"

#include "engine/anim/Animator.h"
#include "engine/core/base/Log.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/runtime/Time.h"
#include "engine/physics/CapsuleCollider.h"

namespace game {

void DownCreatOffline::Start() {
    if (auto* capsule = GetComponent<engine::CapsuleCollider>()) capsule->SetEnabled(false);
    transform().SetLocalScale({0.8f, 0.8f, 0.8f});
    if (!moveTo) {
        engine::LogWarning("DownCreatOffline: " + name() + " has no landing point; removed");
        engine::Context::Current().Destroy(&gameObject());
        return;
    }
    const engine::Vector3 target = moveTo->position();
    disToMove = engine::Vector3::Distance(transform().position(), target);
    // A start distance of 700 m gives 50 m/s. The speed is not worked out again, so a landing
    // point that moves later changes the flight time.
    tempSpeed = disToMove / GlideSeconds;
    transform().SetRotation(engine::Quaternion::FromToRotation(transform().position(), target));
}

void DownCreatOffline::Update() {
    // The landed flag keeps the landing steps below from running again in the frames before
    // removal.
    if (isDestory || !moveTo) return;
    const engine::Vector3 target = moveTo->position();
    // Squared lengths save a root; the limit of 1 is still 1 m. The last metre is not flown, so a
    // 700 m glide ends after about 13.98 s.
    if ((target - transform().position()).SqrMagnitude() > 1.0f) {
        transform().SetPosition(engine::Vector3::MoveTowards(transform().position(), target,
                                                             tempSpeed * engine::Time::deltaTime()));
        return;
    }
    if (auto* capsule = GetComponent<engine::CapsuleCollider>()) capsule->SetEnabled(true);
    isDestory = true;
    Invoke("RemoveBody", RemoveDelay);
}

void DownCreatOffline::RemoveBody() {
    engine::Context& ctx = engine::Context::Current();
    // Emitted before the destroy, and late enough for a zone to have set heldByZone during the
    // delay.
    ctx.Trace().Emit("paratrooper_land",
                     {{"mode", "offline"}, {"landPoint", landPoint}, {"zone", heldByZone}});
    ctx.Destroy(&gameObject());
}

void RegisterDownCreatOffline(engine::TypeRegistry& reg) {
    using D = DownCreatOffline;
    reg.Component<D>("DownCreatOffline")
        .Field("parachute", &D::parachute)
        .Field("index", &D::index)
        .Field("moveTo", &D::moveTo)
        .Field("parachuteTemp", &D::parachuteTemp)
        .Field("hasParachute", &D::hasParachute)
        .Field("isDestory", &D::isDestory)
        .Field("downCreated", &D::downCreated)
        .Field("disToMove", &D::disToMove)
        .Field("downFlyTimer", &D::downFlyTimer)
        .Field("tempSpeed", &D::tempSpeed);
    // Update schedules this method by name, so this string and the one given to Invoke must match.
    reg.Method<&D::RemoveBody>("RemoveBody");
}

}  // namespace game
