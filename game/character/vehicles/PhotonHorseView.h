#pragma once
// PhotonHorseView: a horse's network calls, all to All from the local rider's client every
// frame: "UpdatePos" (position, rotation), "UpdateAnimSpeed", "UpdateAnimStrafe" (floats) and
// "UpdateAnimRun" (bool). The horse's view belongs to the room, so each is registered for any
// sender and kept only when the sender owns the character riding this copy (`_charCon`);
// with no rider they are dropped. Positions finite within 1e5, rotations finite and
// normalised (zero length refused), animation values finite within -1..1.
#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"

namespace engine {
class TypeRegistry;
}
namespace net {
class NetworkView;
}

namespace game {

class HorseControl;

class PhotonHorseView : public engine::Component {
  public:
    engine::Ref<HorseControl> _horse;
    engine::Ref<net::NetworkView> _photonView;

    void Awake() override;
    bool IsMine() const;

    void PUNUpdatePos();
    void PUNUpdateSpeed(float Speed);
    void PUNUpdateStrafe(float Strafe);
    void PUNUpdateRun(bool Run);

    void UpdatePos(engine::Vector3 Pos, engine::Quaternion Rot);
    void UpdateAnimSpeed(float Speed);
    void UpdateAnimStrafe(float Strafe);
    void UpdateAnimRun(bool Run);

  private:
    net::NetworkView* View() const;
    bool FromRider(const char* call) const;
};

void RegisterPhotonHorseView(engine::TypeRegistry& registry);

}  // namespace game
