#pragma once
// TankRider: what a tank needs of the legacy player who boards it. The online and the offline
// tank each keep one adapter over their legacy controller; tests give their own. A rider is
// only looked at through a tank that checks Present() first, so an adapter whose player was
// destroyed reads as no rider at all.
#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class TankRider {
  public:
    // The player's object still exists.
    virtual bool Present() const = 0;
    virtual engine::GameObject& Object() const = 0;
    // This client's own player (offline: always).
    virtual bool IsLocal() const = 0;
    virtual bool IsDead() const = 0;
    virtual const std::string& Name() const = 0;
    // The room actor owning the player's view (0 offline or when it has none).
    virtual int Actor() const = 0;
    // What the cameras follow when the player is on foot.
    virtual engine::Transform* LookPos() const = 0;
    // Online the remote call TakeDamage to all copies of the player; offline a direct call.
    virtual void TakeDamage(float damage, const std::string& killer) = 0;
    // The player's own side of boarding and leaving: online the remote calls SetDriveOn(true) /
    // SetDriveOff on its view; offline its isDrive flag, collider and animator speed.
    virtual void DriveOn() = 0;
    virtual void DriveOff() = 0;
    // Offline: the player's inTank flag (set even while its object is being replaced).
    virtual void SetInTank(bool) {}

  protected:
    ~TankRider() = default;
};

}  // namespace game
