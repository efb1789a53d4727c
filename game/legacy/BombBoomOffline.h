#pragma once
// BombBoomOffline: the offline bomb blast's hit on the legacy player: a collider tagged
// "Player" whose object carries PlayerMoveControlOffline takes 100 with killer "Other", once per
// blast.
#include "engine/core/objects/Component.h"

namespace engine {
class Collider;
}

namespace game {

class BombBoomOffline : public engine::Component {
  public:
    static constexpr float kDamage = 100;
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    bool hit_ = false;
};

}  // namespace game
