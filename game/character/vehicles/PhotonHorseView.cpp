/*
 * Sends a horse's pose and animation values to every copy in the room and applies the ones that
 * arrive. Each PUN method passes its receiver to RPCSender; the receiver checks the sender through
 * FromRider, then the value's range, and only then writes to the transform or the horse's
 * animator. The rider comes from `_horse->_charCon`, so a copy accepts nothing until its own rider
 * is set.
 */
#include "game/character/vehicles/PhotonHorseView.h"

#include <cmath>

#include "engine/core/base/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "game/character/CharacterControl.h"
#include "game/character/vehicles/HorseControl.h"
#include "game/character/vehicles/PhotonTransportationView.h"
#include "game/flow/startup/RPCSender.h"
#include "net/NetworkView.h"

namespace game {

namespace {

void Refuse(std::string_view call, std::string_view why) {
    engine::LogWarning(std::string("horse: \"") + std::string(call) + "\" refused: " + std::string(why));
}

// Both ends count as in range: 1.0 passes, 1.01 and NaN do not.
bool SaneAnim(float v) {
    return std::isfinite(v) && v >= -1.0f && v <= 1.0f;
}

}  // namespace

void PhotonHorseView::Awake() {
    _horse = GetComponent<HorseControl>();
    _photonView = GetComponent<net::NetworkView>();
}

// Looks the component up again while the cached reference is empty, so a call made before Awake
// can still find the view; the result may be null.
net::NetworkView* PhotonHorseView::View() const {
    if (_photonView) return _photonView.Get();
    return GetComponent<net::NetworkView>();
}

bool PhotonHorseView::IsMine() const {
    if (!RPCSender::InRoom()) return true;
    net::NetworkView* view = View();
    return view && view->isMine();
}

// An unset `_horse` counts as having no rider. The sender test is the one vehicles use, which also
// passes a run with no network call behind it.
bool PhotonHorseView::FromRider(const char* call) const {
    const CharacterControl* rider = _horse ? _horse->_charCon.Get() : nullptr;
    if (!rider) {
        Refuse(call, "no rider");
        return false;
    }
    if (!PhotonTransportationView::FromRider(rider)) {
        Refuse(call, "not from the rider");
        return false;
    }
    return true;
}

void PhotonHorseView::PUNUpdatePos() {
    RPCSender::CallRPC(View(), this, &PhotonHorseView::UpdatePos, RemoteTarget::All, transform().position(),
                       transform().rotation());
}
void PhotonHorseView::PUNUpdateSpeed(float Speed) {
    RPCSender::CallRPC(View(), this, &PhotonHorseView::UpdateAnimSpeed, RemoteTarget::All, Speed);
}
void PhotonHorseView::PUNUpdateStrafe(float Strafe) {
    RPCSender::CallRPC(View(), this, &PhotonHorseView::UpdateAnimStrafe, RemoteTarget::All, Strafe);
}
void PhotonHorseView::PUNUpdateRun(bool Run) {
    RPCSender::CallRPC(View(), this, &PhotonHorseView::UpdateAnimRun, RemoteTarget::All, Run);
}

void PhotonHorseView::UpdatePos(engine::Vector3 Pos, engine::Quaternion Rot) {
    if (!FromRider("UpdatePos")) return;
    // SanePose takes Rot by reference and normalises it, so the rotation set below has unit
    // length.
    if (!PhotonTransportationView::SanePose(Pos, Rot)) return Refuse("UpdatePos", "pose out of range");
    transform().SetPositionAndRotation(Pos, Rot);
}

void PhotonHorseView::UpdateAnimSpeed(float Speed) {
    if (!FromRider("UpdateAnimSpeed")) return;
    if (!SaneAnim(Speed)) return Refuse("UpdateAnimSpeed", "out of range");
    if (_horse && _horse->_animator) _horse->_animator->SetFloat("Speed", Speed);
}

void PhotonHorseView::UpdateAnimStrafe(float Strafe) {
    if (!FromRider("UpdateAnimStrafe")) return;
    if (!SaneAnim(Strafe)) return Refuse("UpdateAnimStrafe", "out of range");
    if (_horse && _horse->_animator) _horse->_animator->SetFloat("Strafe", Strafe);
}

// A bool has no range to check, so the sender test is the only gate.
void PhotonHorseView::UpdateAnimRun(bool Run) {
    if (!FromRider("UpdateAnimRun")) return;
    if (_horse && _horse->_animator) _horse->_animator->SetBool("Running", Run);
}

// AnySender turns nobody away by itself, so each receiver registered this way must call FromRider
// before it changes anything.
void RegisterPhotonHorseView(engine::TypeRegistry& reg) {
    using engine::ReceivePolicy;
    reg.Component<PhotonHorseView>("PhotonHorseView");
    reg.Remote<&PhotonHorseView::UpdatePos>("UpdatePos", ReceivePolicy::AnySender);
    reg.Remote<&PhotonHorseView::UpdateAnimSpeed>("UpdateAnimSpeed", ReceivePolicy::AnySender);
    reg.Remote<&PhotonHorseView::UpdateAnimStrafe>("UpdateAnimStrafe", ReceivePolicy::AnySender);
    reg.Remote<&PhotonHorseView::UpdateAnimRun>("UpdateAnimRun", ReceivePolicy::AnySender);
}

}  // namespace game
