/*
 * Registers BulletTrigger with its curPlayerName field and makes Init callable by name; the
 * trigger callback takes no action on the collider it receives.
 */
#include "game/character/weapons/BulletTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

namespace game {

void BulletTrigger::OnTriggerEnter(engine::Collider& other) {
    (void)other;
}

void RegisterBulletTrigger(engine::TypeRegistry& reg) {
    reg.Component<BulletTrigger>("BulletTrigger").Field("curPlayerName", &BulletTrigger::curPlayerName);
    reg.Method<&BulletTrigger::Init>("Init");
}

}  // namespace game
