#include "game/opponents/guns/EnemyWeapon.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void EnemyWeapon::Awake() {
    audioSource = GetComponent<engine::AudioSource>();
}

void EnemyWeapon::PlayShotEffect() {
    // Seam: the shot-effect component (ComPonentControl) comes with the weapon effects; until
    // then it is reached through its "SetIE" method on the gun model or a child.
    gameObject().BroadcastMessage("SetIE");
}

void RegisterEnemyWeapon(engine::TypeRegistry& reg) {
    reg.Component<EnemyWeapon>("EnemyWeapon")
        .Field("weaponType", &EnemyWeapon::weaponType)
        .Field("SGReload", &EnemyWeapon::SGReload);
}

}  // namespace game
