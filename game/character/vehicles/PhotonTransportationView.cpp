/*
 * Carries a vehicle's pose, hit points, door state and explosion between its copies in a room. The
 * PUN methods send and the receivers check and apply, working on the TransportationBase found in
 * Awake. Poses are judged against that vehicle's m_Player, so a copy must have registered the
 * rider before it accepts any. Hit points and door state leave only from the copy where IsMine
 * holds, while the pose and explosion senders have no such test.
 */
#include "game/character/vehicles/PhotonTransportationView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "game/character/CharacterControl.h"
#include "game/character/PhotonCharacterView.h"
#include "game/character/vehicles/TransportationBase.h"
#include "game/flow/startup/RPCSender.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "net/NetworkService.h"
#include "net/NetworkView.h"

namespace game {

namespace {

void Refuse(std::string_view call, std::string_view why) {
    engine::LogWarning(std::string("vehicle: \"") + std::string(call) + "\" refused: " + std::string(why));
}

}  // namespace

void PhotonTransportationView::Awake() {
    _transportation = GetComponent<TransportationBase>();
    _anim = GetComponent<engine::Animator>();
    _photonView = GetComponent<net::NetworkView>();
}

// Falls back to a lookup while the cached reference is empty; callers must allow for null.
net::NetworkView* PhotonTransportationView::View() const {
    if (_photonView) return _photonView.Get();
    return GetComponent<net::NetworkView>();
}

bool PhotonTransportationView::IsMine() const {
    if (!RPCSender::InRoom()) return true;
    net::NetworkView* view = View();
    return view && view->isMine();
}

// Actor 0 means no network call is being handled, which is why UpdatePos tests lastRiderActor_
// against 0 before comparing.
int PhotonTransportationView::SenderActor() {
    net::NetworkService* service = net::NetworkService::Of(engine::Context::Current());
    const net::NetworkService::CallSender* call = service ? service->CurrentCall() : nullptr;
    return call ? call->actor : 0;
}

// The missing-call test comes first, so a local run passes even with a null rider. For a received
// call from actor 3, the rider's view must have OwnerId 3; a rider without a view is refused.
bool PhotonTransportationView::FromRider(const CharacterControl* rider) {
    net::NetworkService* service = net::NetworkService::Of(engine::Context::Current());
    const net::NetworkService::CallSender* call = service ? service->CurrentCall() : nullptr;
    if (!call) return true;  // offline, or the sender's own run
    if (!rider) return false;
    // The rider's view was found at its set-up: no component search on this per-frame path.
    const PhotonCharacterView* riderCalls = rider->_photonChar.Get();
    const net::NetworkView* riderView = riderCalls ? riderCalls->_photonView.Get() : nullptr;
    return riderView && riderView->OwnerId() == call->actor;
}

// Leaves rot untouched on refusal and normalises it in place on success. A coordinate of exactly
// kMaxCoordinate still passes.
bool PhotonTransportationView::SanePose(engine::Vector3 pos, engine::Quaternion& rot) {
    for (float v : {pos.x, pos.y, pos.z})
        if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate) return false;
    // This is the squared length, so the 1e-12 limit means a length of 1e-6. Large finite
    // components can overflow it to infinity, hence the test on the sum. A rotation of (0, 0, 0,
    // 2) gives 4 and becomes (0, 0, 0, 1).
    float n2 = rot.x * rot.x + rot.y * rot.y + rot.z * rot.z + rot.w * rot.w;
    if (!std::isfinite(n2) || n2 < 1e-12f) return false;
    rot = rot.Normalized();
    return true;
}

void PhotonTransportationView::PUNUpdatePos() {
    RPCSender::CallRPC(View(), this, &PhotonTransportationView::UpdatePos, RemoteTarget::All,
                       transform().position(), transform().rotation());
}

// Can be called on any copy, as only the owning one sends; the others keep their value until the
// call reaches them.
void PhotonTransportationView::PUNUpdateHP() {
    if (!IsMine() || !_transportation) return;
    RPCSender::CallRPC(View(), this, &PhotonTransportationView::UpdateHP, RemoteTarget::All,
                       _transportation->HP);
}

void PhotonTransportationView::PUNCarDoorStatus(bool IsOpen) {
    if (!IsMine()) return;
    RPCSender::CallRPC(View(), this, &PhotonTransportationView::UpdateCarDoorAnim, RemoteTarget::All, IsOpen);
}

// Has no IsMine test, because the copy that brings HP to 0 need not own the view. Repeats do no
// harm: the vehicle's exploded_ flag stops them.
void PhotonTransportationView::PUNExplosion() {
    RPCSender::CallRPC(View(), this, &PhotonTransportationView::Explosion, RemoteTarget::All);
}

void PhotonTransportationView::UpdatePos(engine::Vector3 Pos, engine::Quaternion Rot) {
    const CharacterControl* rider = _transportation ? _transportation->m_Player.Get() : nullptr;
    if (!rider) {
        // The rider's client sends its pose each frame until its own get-off runs, so a pose or
        // two arrive after this copy cleared the rider: dropped without a warning.
        if (lastRiderActor_ != 0 && SenderActor() == lastRiderActor_)
            return engine::LogDebug("vehicle: late \"UpdatePos\" of the last rider dropped");
        return Refuse("UpdatePos", "no rider");
    }
    if (!FromRider(rider)) return Refuse("UpdatePos", "not from the rider");
    if (!SanePose(Pos, Rot)) return Refuse("UpdatePos", "pose out of range");
    // Stored only after every check has passed, so a refused sender never becomes the last rider.
    // A local run stores 0, which turns the late-pose case above off.
    lastRiderActor_ = SenderActor();
    transform().SetPositionAndRotation(Pos, Rot);
}

void PhotonTransportationView::UpdateHP(float HP) {
    if (!_transportation) return;
    if (!std::isfinite(HP)) return Refuse("UpdateHP", "not finite");
    // The inner max keeps the upper bound from dropping below 0, since std::clamp needs ordered
    // bounds. With HPMax 100, a received 130 is stored as 100.
    _transportation->HP = std::clamp(HP, 0.0f, std::max(0.0f, _transportation->HPMax));
    // The bar belongs to this client's HUD, so only a vehicle its own player rides may change it:
    // HP 45 of 100 fills 0.45.
    if (_transportation->RiddenByLocalPlayer())
        if (GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get())
            if (hud->carHP)
                hud->carHP->SetFillAmount(
                    _transportation->HPMax > 0 ? _transportation->HP / _transportation->HPMax : 0.0f);
}

// The call goes to All, the sender included, but the owning copy returns here, so this receiver
// never sets the door on the owner's animator.
void PhotonTransportationView::UpdateCarDoorAnim(bool IsOpen) {
    if (IsMine()) return;
    if (_anim) _anim->SetBool("Open", IsOpen);
}

void PhotonTransportationView::Explosion() {
    if (_transportation) _transportation->Explosion();
}

// The controller-only calls are the two whose senders test IsMine. The AnySender ones rely on
// their receivers: UpdatePos checks the rider, and Explosion acts once.
void RegisterPhotonTransportationView(engine::TypeRegistry& reg) {
    using engine::ReceivePolicy;
    reg.Component<PhotonTransportationView>("PhotonTransportationView");
    reg.Remote<&PhotonTransportationView::UpdatePos>("UpdatePos", ReceivePolicy::AnySender);
    reg.Remote<&PhotonTransportationView::UpdateHP>("UpdateHP", ReceivePolicy::ControllerOnly);
    reg.Remote<&PhotonTransportationView::UpdateCarDoorAnim>("UpdateCarDoorAnim",
                                                             ReceivePolicy::ControllerOnly);
    reg.Remote<&PhotonTransportationView::Explosion>("Explosion", ReceivePolicy::AnySender);
}

}  // namespace game
