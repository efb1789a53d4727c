/*
 * Applies blast damage to the enemy at the root of the touched collider's hierarchy, so contact
 * with a child collider such as a limb still reaches the Enemy component.
 */
#include "game/character/weapons/projectiles/BulletTriggerOffline.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/character/CharacterControl.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/opponents/enemies/Enemy.h"

namespace game {

void BulletTriggerOffline::OnTriggerEnter(engine::Collider& other) {
    engine::Transform* root = other.transform().root();
    if (!root || !root->gameObject().CompareTag("Enemy")) return;
    Enemy* enemy = root->gameObject().GetComponent<Enemy>();
    if (!enemy) return;
    SingledModeContraled* offline = SingledModeContraled::Instance().Get();
    // Set before TakeDamage so the attacker is already known while the damage is handled. Without
    // a running offline match or character, hurtTarget keeps its earlier value and the damage
    // still applies.
    if (offline && offline->playingCharacter) enemy->hurtTarget = &offline->playingCharacter->transform();
    enemy->TakeDamage(BlastDamage);
}

void RegisterBulletTriggerOffline(engine::TypeRegistry& reg) {
    reg.Component<BulletTriggerOffline>("BulletTriggerOffline");
}

}  // namespace game
