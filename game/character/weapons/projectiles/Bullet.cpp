#include "game/character/weapons/projectiles/Bullet.h"

#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void Bullet::Start() {
    engine::Destroy(gameObject(), Lifetime);
}

void RegisterBullet(engine::TypeRegistry& reg) {
    reg.Component<Bullet>("Bullet");
}

}  // namespace game
