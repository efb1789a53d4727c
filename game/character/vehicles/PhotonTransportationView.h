#pragma once
// PhotonTransportationView: a car's or bike's network calls.
//
// IsMine: the vehicle's view is owned by this client, or no room is joined (a scene vehicle's
// view belongs to the room, so it is the master's).
//
// Calls (all to All):
//   "UpdatePos" (position, rotation)   every frame from the rider's client;
//   "UpdateHP" (HP)                    where IsMine, after damage or boarding;
//   "UpdateCarDoorAnim" (open)         where IsMine, when the door opens or closes;
//   "Explosion" ()                     by whichever copy brought HP to 0.
//
// Who may send (registered policies; refusals logged):
//   - "UpdatePos": any sender, kept only when the sender owns the character riding this copy
//     (the view's controller is the master, not the rider); position finite within 1e5,
//     rotation finite and normalised (zero length refused); with no rider it is dropped,
//     with a warning unless it comes from the last rider's client (its last poses can arrive
//     after the get-off cleared the rider here: logged at debug level only);
//   - "UpdateHP", "UpdateCarDoorAnim": the view's controller; HP finite, clamped to 0..HPMax;
//   - "Explosion": any sender (whichever copy reaches 0 sends it); it acts once per copy.
#include "engine/anim/Animator.h"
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

class TransportationBase;
class CharacterControl;

class PhotonTransportationView : public engine::Component {
  public:
    static constexpr float kMaxCoordinate = 1e5f;

    engine::Ref<TransportationBase> _transportation;
    engine::Ref<engine::Animator> _anim;
    engine::Ref<net::NetworkView> _photonView;

    void Awake() override;
    bool IsMine() const;

    void PUNUpdatePos();
    void PUNUpdateHP();
    void PUNCarDoorStatus(bool IsOpen);
    void PUNExplosion();

    // Receivers.
    void UpdatePos(engine::Vector3 Pos, engine::Quaternion Rot);
    void UpdateHP(float HP);
    void UpdateCarDoorAnim(bool IsOpen);
    void Explosion();

    // True when the call being received comes from the player owning `rider` (always true
    // outside a room or for the sender's own run). Shared with the horse's view.
    static bool FromRider(const CharacterControl* rider);
    // A pose from the wire: finite, within bounds, rotation of non-zero length (normalised).
    static bool SanePose(engine::Vector3 pos, engine::Quaternion& rot);

  private:
    net::NetworkView* View() const;
    // The actor number of the call being received (0 outside a room or for a local run).
    static int SenderActor();
    int lastRiderActor_ = 0;  // whose pose was last kept on this copy
};

void RegisterPhotonTransportationView(engine::TypeRegistry& registry);

}  // namespace game
