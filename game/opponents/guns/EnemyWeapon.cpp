/*
 * Caches a gun model's audio source and shot effect once, so that callers can fire the effect
 * without a search.
 */
#include "game/opponents/guns/EnemyWeapon.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "game/character/weapons/firing/ComPonentControl.h"

namespace game {

void EnemyWeapon::Awake() {
    audioSource = GetComponent<engine::AudioSource>();
    shotEffect = gameObject().GetComponentInChildren<ComPonentControl>(true);
}

void EnemyWeapon::PlayShotEffect() {
    // The reference is tested on every shot, so a gun model with no effect component does nothing.
    if (ComPonentControl* effect = shotEffect.Get()) effect->SetIE();
}

void RegisterEnemyWeapon(engine::TypeRegistry& reg) {
    reg.Component<EnemyWeapon>("EnemyWeapon")
        .Field("weaponType", &EnemyWeapon::weaponType)
        .Field("SGReload", &EnemyWeapon::SGReload);
}

}  // namespace game
