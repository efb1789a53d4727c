#pragma once
// AIAnim: a bot's animator facade.
//
// The animator is the first one on the object or its descendants, found at creation; the
// parameter indices are resolved then too, so the setters cost no lookup by name. Without an
// animator every setter does nothing.
//   SetWeaponType  int "WeaponType"
//   SetRun         float "Speed": 2 running, 0 standing
//   SetReload      trigger "ReloadWeapon"
//   SetSGReload    trigger "SGSReload"
#include "engine/anim/Animator.h"
#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class AIAnim : public engine::Component {
  public:
    engine::Ref<engine::Animator> animator;

    void Awake() override;

    void SetWeaponType(int WeaponType);
    void SetRun(bool IsRun);
    void SetReload();
    void SetSGReload();
    // The run speed parameter as the network mirror carries it.
    float SpeedValue();
    void SetSpeedValue(float speed);

  private:
    void Resolve();
    bool resolved_ = false;
    int weaponTypeId_ = -1, speedId_ = -1, reloadId_ = -1, sgReloadId_ = -1;
};

void RegisterAIAnim(engine::TypeRegistry& registry);

}  // namespace game
