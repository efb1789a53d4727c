/*
 * Registers BulletTriggerOffline by name alone, without fields or named methods; its trigger
 * callback leaves the entering collider untouched.
 */
#include "game/character/weapons/BulletTriggerOffline.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

namespace game {

void BulletTriggerOffline::OnTriggerEnter(engine::Collider& other) {
    (void)other;
}

void RegisterBulletTriggerOffline(engine::TypeRegistry& reg) {
    reg.Component<BulletTriggerOffline>("BulletTriggerOffline");
}

}  // namespace game
