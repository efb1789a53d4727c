/*
 * Links a sight trigger to its enemy and to the player, then clears playerInSight when the player
 * leaves.
 */
#include "game/opponents/enemies/EnemySences.h"

#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/SphereCollider.h"
#include "game/opponents/enemies/Enemy.h"

namespace game {

void EnemySences::Start() {
    // Climbs to the topmost parent, so the Enemy must sit on the hierarchy's root object; one on a
    // parent in between is not found.
    engine::Transform* root = &transform();
    while (root->parent()) root = root->parent();
    enemyScript = root->gameObject().GetComponent<Enemy>();
    col = GetComponent<engine::SphereCollider>();
    player = engine::Context::Current().FindWithTag("Player");
}

void EnemySences::OnTriggerExit(engine::Collider& other) {
    if (player && &other.gameObject() == player.Get()) playerInSight = false;
}

void RegisterEnemySences(engine::TypeRegistry& reg) {
    using S = EnemySences;
    reg.Component<S>("EnemySences").Field("fieldOfViewAngle", &S::fieldOfViewAngle);
}

}  // namespace game
