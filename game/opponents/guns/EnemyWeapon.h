#pragma once
// EnemyWeapon: marks one gun-model object of a bot or an offline enemy.
//
// A body holds its guns as a row of gun-model objects, one per weapon type; the one in hand is
// shown, the others hidden. The object also carries an audio source (the gun's sounds come
// from the gun) and the gun's shot-effect component, on itself or a child. Both are found once,
// at creation, so a shot costs no lookup.
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class ComPonentControl;

class EnemyWeapon : public engine::Component {
  public:
    int weaponType = 0;     // the gun family (WeaponIndex), the body's animator gun type
    bool SGReload = false;  // the offline enemy plays its shotgun-style reload after every shot

    // Found at creation: the gun model's own audio source, and its shot effect on itself or
    // the first child that has one.
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<ComPonentControl> shotEffect;

    void Awake() override;

    // The gun's muzzle effect and shot sound (its shot-effect component).
    void PlayShotEffect();
};

void RegisterEnemyWeapon(engine::TypeRegistry& registry);

}  // namespace game
