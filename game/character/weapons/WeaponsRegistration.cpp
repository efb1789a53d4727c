/*
 * Hands one type registry to the registration functions of the firing, projectile, pool and effect
 * components, in a fixed sequence without conditions. Each component's own function decides which
 * fields and methods it exposes; this one only makes sure that they are called. A component added
 * to the weapons needs its include and its call here.
 */
#include "game/character/weapons/WeaponsRegistration.h"

#include "game/character/weapons/effects/AutoRecycleEffect.h"
#include "game/character/weapons/effects/DestroyEffect.h"
#include "game/character/weapons/effects/ExplosionScript.h"
#include "game/character/weapons/effects/FXDisable.h"
#include "game/character/weapons/effects/ParticleImpactEnable.h"
#include "game/character/weapons/effects/RandomFakeImpact.h"
#include "game/character/weapons/effects/SelfDestroy.h"
#include "game/character/weapons/firing/ComPonentControl.h"
#include "game/character/weapons/firing/Recoil.h"
#include "game/character/weapons/pools/FXPoolManager.h"
#include "game/character/weapons/pools/PoolController.h"
#include "game/character/weapons/pools/PoolManager.h"
#include "game/character/weapons/projectiles/Bullet.h"
#include "game/character/weapons/projectiles/BulletTrigger.h"
#include "game/character/weapons/projectiles/BulletTriggerOffline.h"
#include "game/character/weapons/projectiles/DontGoThroughThings.h"
#include "game/character/weapons/projectiles/ProjectileScript.h"
#include "game/character/weapons/projectiles/RPGBullet.h"

namespace game {

void RegisterWeapons(engine::TypeRegistry& reg) {
    RegisterComPonentControl(reg);
    RegisterProjectileScript(reg);
    RegisterRPGBullet(reg);
    // The plain and the offline trigger are separate types, and both are registered whatever the
    // game mode.
    RegisterBulletTrigger(reg);
    RegisterBulletTriggerOffline(reg);
    RegisterFXPoolManager(reg);
    RegisterFXDisable(reg);
    RegisterPoolController(reg);
    // Marks with this component hand themselves back to the PoolController registered just above,
    // so the two types work as a pair.
    RegisterAutoRecycleEffect(reg);
    RegisterPoolManager(reg);
    RegisterRandomFakeImpact(reg);
    RegisterRecoil(reg);
    RegisterExplosionScript(reg);
    RegisterBullet(reg);
    RegisterParticleImpactEnable(reg);
    RegisterSelfDestroy(reg);
    RegisterDestroyEffect(reg);
    RegisterDontGoThroughThings(reg);
}

}  // namespace game
