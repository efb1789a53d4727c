#pragma once
// TankControlOffline: the offline tank, everything local (see TankControlBase for the
// differences from the online one). Its driver is always the legacy offline player
// (PlayerMoveControlOffline.Instance); the engine sound follows the offline match controller's
// pauseEvent and goOnEvent while driven.
//
// Mends: it boards only from a collider carrying the legacy offline player, and does nothing
// while that player does not exist; a tank destroyed below 0 health (not only at exactly 0) is
// removed once.
#include "game/legacy/tanks/TankControlBase.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class TankControlOffline : public TankControlBase {
  public:
    TankControlOffline() : TankControlBase(Mode::Offline) {}

    void Start() override;
    void TankPause();
    void TankGoOn();

  protected:
    TankRider* RiderOn(engine::GameObject& object) override;
    TankRider* CurrentRider() const override;
    MatchControllerBase* Controller() const override;
    void SendDrive(bool IsDrive) override { SetDriveState(IsDrive); }
    void SendBullet(engine::Vector3 point) override;
    void SendHP(float HP) override { TankHp(HP); }

    // The legacy offline player's rider (null when there is none); tests give their own.
    virtual TankRider* PlayerRider() const;
};

void RegisterTankControlOffline(engine::TypeRegistry& reg);

}  // namespace game
