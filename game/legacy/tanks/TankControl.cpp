/*
 * Carries the online tank's state between clients. The base class decides what happens and calls
 * the Send hooks, each of which runs one receiver on all copies, this one included. A receiver
 * checks the call before it changes the tank. SetDrive records who drives, and the pose, turret
 * and bullet receivers compare later senders with that record, so remote calls to them have no
 * effect until it is filled in. UpdateHP stores the new hit points and, at zero or below, starts
 * the destruction.
 */
#include "game/legacy/tanks/TankControl.h"

#include <cmath>

#include "engine/core/base/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/flow/startup/RPCSender.h"
#include "game/legacy/PlayerMoveControl.h"
#include "net/NetworkService.h"
#include "net/NetworkView.h"

namespace game {

namespace {

void Refuse(const char* call, const char* why) {
    engine::LogWarning(std::string("tank: \"") + call + "\" refused: " + why);
}

// Besides infinities and NaN it turns away far points: with kMaxCoordinate at 1e5, x = 200000
// fails while x = -100000 still passes.
bool Finite(engine::Vector3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
           std::fabs(p.x) <= TankControl::kMaxCoordinate && std::fabs(p.y) <= TankControl::kMaxCoordinate &&
           std::fabs(p.z) <= TankControl::kMaxCoordinate;
}

// Normalises q in place, so the caller goes on with the unit rotation: (0, 0, 0, 2) has n2 = 4 and
// becomes (0, 0, 0, 1). A length under about 1e-6 gives no usable direction, and components so
// large that n2 overflows are refused too.
bool SaneRotation(engine::Quaternion& q) {
    float n2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!std::isfinite(n2) || n2 < 1e-12f) return false;
    q = q.Normalized();
    return true;
}

// Null means no remote call is being handled, which the receivers take as this client's own run or
// play outside a room.
const net::NetworkService::CallSender* Sender() {
    net::NetworkService* service = net::NetworkService::Of(engine::Context::Current());
    return service ? service->CurrentCall() : nullptr;
}

}  // namespace

void TankControl::Awake() {
    if (!photonView) photonView = GetComponent<net::NetworkView>();
}

MatchControllerBase* TankControl::Controller() const {
    return SrealControlSyem::Instance().Get();
}

// There is a single rider_ slot and FindRider overwrites it, so a second player entering the
// trigger must not get that far while the first is present. A candidate whose player has been
// destroyed no longer counts and is replaced.
TankRider* TankControl::RiderOn(engine::GameObject& object) {
    if (Rider()) return nullptr;  // a candidate is already set
    candidate_ = FindRider(object);
    return candidate_;
}

TankRider* TankControl::FindRider(engine::GameObject& object) {
    auto* legacy = object.GetComponent<PlayerMoveControl>();
    if (!legacy) return nullptr;
    rider_.player = engine::Ref<LegacyPlayer>(legacy);
    return &rider_;
}

// Fills name and object only when it returns true. Actor 0 is refused up front because it stands
// for no owner.
bool TankControl::LegacyPlayerOf(int actor, std::string& name,
                                 engine::Ref<engine::GameObject>& object) const {
    // Once per boarding: the live combatants are few, and each legacy player registers there.
    SrealControlSyem* online = SrealControlSyem::Instance().Get();
    if (!online || actor == 0) return false;
    for (const auto& entry : online->playerObjList) {
        auto* legacy = entry ? entry->GetComponent<PlayerMoveControl>() : nullptr;
        if (!legacy || !legacy->photonView || legacy->photonView->OwnerId() != actor) continue;
        name = legacy->playerName;
        object = engine::Ref<engine::GameObject>(&legacy->gameObject());
        return true;
    }
    return false;
}

// The tank's own rider and players already at zero Hp are left out. The damage goes out through
// the victim's view to all copies; the cast picks the TakeDamage overload that also carries the
// killer's name.
bool TankControl::RunOverPlayer(engine::GameObject& object) {
    auto* victim = object.GetComponent<PlayerMoveControl>();
    TankRider* rider = Rider();
    if (!victim || !(victim->Hp > 0) || !rider || &victim->gameObject() == &rider->Object()) return false;
    RPCSender::CallRPC(
        victim->photonView.Get(), static_cast<LegacyPlayer*>(victim),
        static_cast<void (LegacyPlayer::*)(float, const std::string&)>(&LegacyPlayer::TakeDamage),
        RemoteTarget::All, kRunOverDamage, rider->Name());
    return true;
}

void TankControl::Update() {
    // A driver destroyed while driving (its owner left) frees the tank on every copy.
    if (drived && driverKnown_ && !driverObject_) {
        // Cleared before the base update, so the same frame already treats the tank as free.
        // driverKnown_ tells a destroyed driver from one that was never recorded, since both leave
        // driverObject_ null.
        driverKnown_ = false;
        driverActor_ = 0;
        driverName_.clear();
        SetDriveState(false);
    }
    TankControlBase::Update();
}

// A local run has no stamp and passes. While driverActor_ is 0 all stamped calls are refused, so a
// late pose or shot arriving after SetDrive(false) has no effect.
bool TankControl::FromDriver(const char* call) const {
    const net::NetworkService::CallSender* sender = Sender();
    if (!sender) return true;
    if (driverActor_ != 0 && sender->actor == driverActor_) return true;
    Refuse(call, "not from the driver");
    return false;
}

void TankControl::SendPaotaiRota(engine::Quaternion rota) {
    RPCSender::CallRPC(photonView.Get(), this, &TankControl::SetPaotaiRota, RemoteTarget::All, rota);
}

void TankControl::SendPose() {
    RPCSender::CallRPC(photonView.Get(), this, &TankControl::SetPosAndRota, RemoteTarget::All,
                       transform().position(), transform().rotation());
}

void TankControl::SendDrive(bool IsDrive) {
    RPCSender::CallRPC(photonView.Get(), this, &TankControl::SetDrive, RemoteTarget::All, IsDrive);
}

void TankControl::SendBullet(engine::Vector3 point) {
    RPCSender::CallRPC(photonView.Get(), this, &TankControl::CreateBullet, RemoteTarget::All, point);
}

// The receiver runs on this copy too, so takeTankDamage can read the new tankHp right after this
// call.
void TankControl::SendHP(float HP) {
    RPCSender::CallRPC(photonView.Get(), this, &TankControl::UpdateHP, RemoteTarget::All, HP);
}

void TankControl::SetPosAndRota(engine::Vector3 Pos, engine::Quaternion Rota) {
    if (!FromDriver("SetPosAndRota")) return;
    if (!Finite(Pos) || !SaneRotation(Rota)) return Refuse("SetPosAndRota", "pose not finite");
    if (!Sender()) return;  // the driver's own copy is where the pose came from
    transform().SetPositionAndRotation(Pos, Rota);
}

void TankControl::SetPaotaiRota(engine::Quaternion Rota) {
    if (!FromDriver("SetPaotaiRota")) return;
    if (!SaneRotation(Rota)) return Refuse("SetPaotaiRota", "rotation not finite");
    // Child 0 is taken as the turret, as in DrivenStep, so the order of the tank's children
    // matters.
    if (transform().childCount() > 0) transform().GetChild(0)->SetRotation(Rota);
}

// Boarding is first come, first served on each copy: once drived is set, another SetDrive(true) is
// refused until the tank is freed. The driver record is updated before SetDriveState in both
// directions.
void TankControl::SetDrive(bool IsDrive) {
    const net::NetworkService::CallSender* sender = Sender();
    if (IsDrive) {
        if (drived) return Refuse("SetDrive", "already driven");
        if (!sender) {
            // The boarding client's own run (or no room): the local candidate drives.
            TankRider* rider = Rider();
            driverActor_ = rider ? rider->Actor() : 0;
            driverName_ = rider ? rider->Name() : std::string();
            driverObject_ = engine::Ref<engine::GameObject>(rider ? &rider->Object() : nullptr);
            driverKnown_ = static_cast<bool>(driverObject_);
        } else {
            std::string name;
            engine::Ref<engine::GameObject> object;
            if (!LegacyPlayerOf(sender->actor, name, object))
                return Refuse("SetDrive", "sender has no legacy player");
            driverActor_ = sender->actor;
            driverName_ = std::move(name);
            driverObject_ = object;
            driverKnown_ = static_cast<bool>(driverObject_);
        }
    } else {
        // A local run skips this test, so Leave and the dead-driver branch of the base class free
        // this copy directly.
        if (sender && sender->actor != driverActor_ && !sender->wasMaster)
            return Refuse("SetDrive", "not from the driver or the master");
        driverActor_ = 0;
        driverName_.clear();
        driverObject_ = {};
        driverKnown_ = false;
    }
    SetDriveState(IsDrive);
}

void TankControl::CreateBullet(engine::Vector3 bulletPos) {
    if (!FromDriver("CreateBullet")) return;
    if (!Finite(bulletPos)) return Refuse("CreateBullet", "point not finite");
    MakeBullet(bulletPos, engine::Quaternion::identity(), driverName_);
}

// Takes the new total, not the damage, so the same call arriving twice takes nothing extra. Values
// below zero are accepted and count as destroyed: 30 hit points hit for 50 arrive as -20. The
// isfinite test is needed because NaN would pass the comparison with tankMaxHp.
void TankControl::UpdateHP(float HP) {
    if (!std::isfinite(HP) || HP > tankMaxHp) return Refuse("UpdateHP", "not finite or above the maximum");
    if (destroyed_) return;
    TankHp(HP);
    if (tankHp > 0) return;
    // Runs while the object and its rider are still there, since it ejects the driver and places
    // the blast at the tank's position; the removal follows.
    Destroy();
    auto& ctx = engine::Context::Current();
    if (!RPCSender::InRoom()) {
        ctx.Destroy(gameObject());
        return;
    }
    // In a room just one client, the view's controller, asks the network service for the removal,
    // so it is not requested once per copy.
    if (photonView && photonView->isMine())
        if (net::NetworkService* service = net::NetworkService::Of(ctx)) service->Destroy(gameObject());
}

// Each of the five receivers used by the Send hooks has an entry here, under the same name as its
// method.
void RegisterTankControl(engine::TypeRegistry& reg) {
    using engine::ReceivePolicy;
    reg.Component<TankControl>("TankControl")
        .Field("tankMaxHp", &TankControl::tankMaxHp)
        .Field("carSpeed", &TankControl::carSpeed)
        .Field("tankFireTime", &TankControl::tankFireTime)
        .Field("tankFireDistance", &TankControl::tankFireDistance)
        .Field("tankBullet", &TankControl::tankBullet)
        .Field("playerSitPos", &TankControl::playerSitPos)
        .Field("playerPos", &TankControl::playerPos)
        .Field("cameraLookPos", &TankControl::cameraLookPos)
        .Field("BombObj", &TankControl::BombObj)
        .Field("photonView", &TankControl::photonView);
    // Every sender may reach them; each checks its sender against the recorded driver itself.
    reg.Remote<&TankControl::SetPosAndRota>("SetPosAndRota", ReceivePolicy::AnySender);
    reg.Remote<&TankControl::SetPaotaiRota>("SetPaotaiRota", ReceivePolicy::AnySender);
    reg.Remote<&TankControl::SetDrive>("SetDrive", ReceivePolicy::AnySender);
    reg.Remote<&TankControl::CreateBullet>("CreateBullet", ReceivePolicy::AnySender);
    reg.Remote<&TankControl::UpdateHP>("UpdateHP", ReceivePolicy::AnySender);
    // A legacy player's hit on an object tagged "Tank" arrives as this engine message.
    reg.Method<&TankControlBase::takeTankDamage>("takeTankDamage");
}

}  // namespace game
