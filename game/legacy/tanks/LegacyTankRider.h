#pragma once
// LegacyTankRider: the tank's view of a legacy player (TankRider over LegacyPlayer), for both
// modes. Online its boarding calls are the player's remote calls SetDriveOn(true) / SetDriveOff
// to all copies, and the tank's damage (a fall, an ejection) is the owner's own damage without
// a killer ("Other"); offline the same steps run directly.
#include <string>

#include "engine/core/objects/Object.h"
#include "game/legacy/LegacyPlayer.h"
#include "game/legacy/tanks/TankRider.h"

namespace game {

class LegacyTankRider : public TankRider {
  public:
    engine::Ref<LegacyPlayer> player;

    bool Present() const override { return static_cast<bool>(player); }
    engine::GameObject& Object() const override;
    bool IsLocal() const override { return player && player->IsMine(); }
    bool IsDead() const override { return !player || player->isDeath; }
    const std::string& Name() const override;
    int Actor() const override;
    engine::Transform* LookPos() const override { return player ? player->lookPos.Get() : nullptr; }
    void TakeDamage(float damage, const std::string& killer) override;
    void DriveOn() override;
    void DriveOff() override;
    void SetInTank(bool on) override {
        if (player) player->inTank = on;
    }
};

}  // namespace game
