#pragma once
// TankControl: the online tank (see TankControlBase for what it shares with the offline one).
// The driver's client moves it and mirrors it to the other clients by remote calls on the
// tank's scene network view, all to All:
//   SetPosAndRota(Pos, Rota)   each physics step      from the recorded driver only
//   SetPaotaiRota(Rota)        each driven frame      from the recorded driver only
//   CreateBullet(bulletPos)    a cannon hit           from the recorded driver only
//   SetDrive(IsDrive)          boarding and leaving   true: from an actor owning a legacy player,
//                                                     while the tank is free; false: from the
//                                                     driver or the master
//   UpdateHP(HP)               after damage           any sender (the shooter's client)
//
// Safe forms: the tank's view belongs to no player, so a controller-only policy would stop
// everyone but the master from driving. Instead the driver is recorded from the sender stamp of
// the SetDrive(true) that made the tank driven, and the pose, turret and bullet calls are kept
// only from that actor. UpdateHP must be finite and at most tankMaxHp; points and rotations
// must be finite (rotations are normalised, a zero one refused). Refusals are logged.
//
// Mends: the blast of CreateBullet is named after the recorded driver (empty when none), not
// after whoever stands in this client's trigger; the destruction (removal by the view's
// controller, BombObj on every client, the driver ejected with 100 damage on its own client)
// runs once, from the first UpdateHP at 0 or below; a tank whose recorded driver was destroyed
// (its owner left the room) is free again on every copy, so it can be boarded again. Kept: two clients
// boarding at once can both end up driving (each drops the other's SetDrive(true)).
#include <string>

#include "engine/core/base/Math.h"
#include "game/legacy/tanks/LegacyTankRider.h"
#include "game/legacy/tanks/TankControlBase.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class TankControl : public TankControlBase {
  public:
    static constexpr float kMaxCoordinate = 1e5f;

    TankControl() : TankControlBase(Mode::Online) {}

    engine::Ref<net::NetworkView> photonView;

    void Awake() override;
    void Update() override;

    // --- Remote-call receivers ------------------------------------------------------------
    void SetPosAndRota(engine::Vector3 Pos, engine::Quaternion Rota);
    void SetPaotaiRota(engine::Quaternion Rota);
    void SetDrive(bool IsDrive);
    void CreateBullet(engine::Vector3 bulletPos);
    void UpdateHP(float HP);

    // The recorded driver: its actor (0 for none) and name.
    int DriverActor() const { return driverActor_; }
    const std::string& DriverName() const { return driverName_; }

  protected:
    TankRider* RiderOn(engine::GameObject& object) override;
    TankRider* CurrentRider() const override { return candidate_; }
    void ForgetRider() override { candidate_ = nullptr; }
    MatchControllerBase* Controller() const override;
    bool RunOverPlayer(engine::GameObject& object) override;
    void SendPaotaiRota(engine::Quaternion rota) override;
    void SendPose() override;
    void SendDrive(bool IsDrive) override;
    void SendBullet(engine::Vector3 point) override;
    void SendHP(float HP) override;
    net::NetworkView* View() const override { return photonView.Get(); }

    // The legacy player's rider on an object; null when it carries none.
    virtual TankRider* FindRider(engine::GameObject& object);
    // Whether `actor` owns a legacy player, with that player's name and object.
    virtual bool LegacyPlayerOf(int actor, std::string& name, engine::Ref<engine::GameObject>& object) const;

  private:
    // True for the sender's own run and offline; otherwise the stamp's actor must be the driver.
    bool FromDriver(const char* call) const;
    TankRider* candidate_ = nullptr;
    LegacyTankRider rider_;  // the PlayerMoveControl in the trigger
    int driverActor_ = 0;
    std::string driverName_;
    engine::Ref<engine::GameObject> driverObject_;  // reads null once the driver is destroyed
    bool driverKnown_ = false;
};

void RegisterTankControl(engine::TypeRegistry& reg);

}  // namespace game
