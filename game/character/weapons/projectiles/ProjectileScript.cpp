/*
 * Launches a bullet's trail and range check, then ends the bullet by distance or by collision.
 * SetOriPoint must be called to start it, since nothing else here schedules UpdateActive. The two
 * endings treat the trail differently: a collision detaches it first, while running out of range
 * leaves it a child that goes with the bullet.
 */
#include "game/character/weapons/projectiles/ProjectileScript.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/Physics.h"

namespace game {

void ProjectileScript::SetOriPoint(engine::Vector3 OriPoint, float MaxDistance, bool isParticleInActive) {
    maxDistance = MaxDistance;
    oriPoint = OriPoint;
    if (!isParticleInActive && !projectileParticle.empty()) {
        engine::Context& ctx = engine::Context::Current();
        projectileParticleCreate =
            ctx.Instantiate(projectileParticle, transform().position(), transform().rotation());
        if (projectileParticleCreate) projectileParticleCreate->transform().SetParent(&transform());
    }
    // The first check runs at once, because the repeating one waits a full interval before its
    // first call.
    UpdateActive();
    // Clears an earlier schedule, so calling SetOriPoint again does not leave two repeating checks
    // running.
    CancelInvoke("UpdateActive");
    InvokeRepeating("UpdateActive", CheckInterval, CheckInterval);
}

void ProjectileScript::UpdateActive() {
    // A bullet exactly at maxDistance stays. Since checks are 0.1 s apart, one flying at 200 units
    // per second can overshoot its range by about 20 units before it is removed.
    if (engine::Vector3::Distance(transform().position(), oriPoint) > maxDistance)
        engine::Destroy(gameObject());
}

void ProjectileScript::OnCollisionEnter(const engine::Collision&) {
    if (projectileParticleCreate) {
        // Let the trail fade on its own instead of vanishing with the bullet.
        projectileParticleCreate->transform().SetParent(nullptr);
        // The trail must be unparented by now, or destroying the bullet below would take it along
        // at once.
        engine::Destroy(projectileParticleCreate.Get(), TrailLinger);
    }
    engine::Destroy(gameObject());
}

void RegisterProjectileScript(engine::TypeRegistry& reg) {
    reg.Component<ProjectileScript>("ProjectileScript")
        .Field("impactParticle", &ProjectileScript::impactParticle)
        .Field("projectileParticle", &ProjectileScript::projectileParticle)
        .Field("trailParticles", &ProjectileScript::trailParticles)
        .Field("bulletMark", &ProjectileScript::bulletMark)
        .Field("impactNormal", &ProjectileScript::impactNormal)
        .Field("maxDistance", &ProjectileScript::maxDistance)
        .Field("explodeRadius", &ProjectileScript::explodeRadius)
        .Field("isLightning", &ProjectileScript::isLightning)
        .Field("isRocket", &ProjectileScript::isRocket)
        .Field("Decal", &ProjectileScript::Decal)
        .Field("DecalSize", &ProjectileScript::DecalSize);
    // InvokeRepeating and CancelInvoke find the method by this string, so it must match the one
    // used in SetOriPoint.
    reg.Method<&ProjectileScript::UpdateActive>("UpdateActive");
    reg.Method<&ProjectileScript::OnBulletMarkActive>("OnBulletMarkActive");
}

}  // namespace game
