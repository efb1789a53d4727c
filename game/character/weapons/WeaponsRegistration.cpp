#include "game/character/weapons/WeaponsRegistration.h"

#include "game/character/weapons/AutoRecycleEffect.h"
#include "game/character/weapons/Bullet.h"
#include "game/character/weapons/BulletTrigger.h"
#include "game/character/weapons/BulletTriggerOffline.h"
#include "game/character/weapons/ComPonentControl.h"
#include "game/character/weapons/DestroyEffect.h"
#include "game/character/weapons/DontGoThroughThings.h"
#include "game/character/weapons/ExplosionScript.h"
#include "game/character/weapons/FXDisable.h"
#include "game/character/weapons/FXPoolManager.h"
#include "game/character/weapons/ParticleImpactEnable.h"
#include "game/character/weapons/PoolController.h"
#include "game/character/weapons/PoolManager.h"
#include "game/character/weapons/ProjectileScript.h"
#include "game/character/weapons/RPGBullet.h"
#include "game/character/weapons/RandomFakeImpact.h"
#include "game/character/weapons/Recoil.h"
#include "game/character/weapons/SelfDestroy.h"

namespace game {

void RegisterWeapons(engine::TypeRegistry& reg) {
    RegisterComPonentControl(reg);
    RegisterProjectileScript(reg);
    RegisterRPGBullet(reg);
    RegisterBulletTrigger(reg);
    RegisterBulletTriggerOffline(reg);
    RegisterFXPoolManager(reg);
    RegisterFXDisable(reg);
    RegisterPoolController(reg);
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
