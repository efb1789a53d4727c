/*
 * Hands the countdown to the engine's delayed destroy once at start, so the component keeps no
 * timer of its own.
 */
#include "game/character/weapons/projectiles/Bullet.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"

namespace game {

void Bullet::Start() {
    engine::Destroy(gameObject(), Lifetime);
}

void RegisterBullet(engine::TypeRegistry& reg) {
    reg.Component<Bullet>("Bullet");
}

}  // namespace game
