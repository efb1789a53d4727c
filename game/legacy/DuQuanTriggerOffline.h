#pragma once
// DuQuanTriggerOffline: the offline safe zone for the legacy player, on the poison circle's
// trigger volume. A collider tagged "Player" entering it ends the poison
// (PlayerMoveControlOffline::Instance's InPoison false); leaving it starts the poison hits at
// `damage` per poisonTime seconds. The volume is tall enough that the player, created high above
// the island, starts inside it. Without an offline legacy player it does nothing.
#include "engine/core/objects/Component.h"
#include "engine/core/runtime/Context.h"

namespace engine {
class Collider;
}

namespace game {

class DuQuanTriggerOffline : public engine::Component {
  public:
    static engine::Ref<DuQuanTriggerOffline>& Instance() {
        return engine::InstanceSlot<DuQuanTriggerOffline>();
    }
    float damage = 1;  // poison damage per hit

    void Awake() override { Instance() = this; }
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
