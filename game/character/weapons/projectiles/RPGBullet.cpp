/*
 * Carries a rocket from launch to a single explosion, with two flags guarding the stages. Init
 * picks the remote or local route, and both end in PUNInit, which validates the launch before it
 * changes any state. After that, a trigger contact or the fuse leads to Explode, which decides
 * whether this copy may act. SetShooter is separate from the launch and is not sent over the
 * network, so shooter_ is known only on copies where it was called.
 */
#include "game/character/weapons/projectiles/RPGBullet.h"

#include <cmath>

#include "engine/core/base/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/CharacterControl.h"
#include "game/character/weapons/projectiles/BulletTrigger.h"
#include "game/flow/startup/RPCSender.h"
#include "net/NetworkService.h"
#include "net/NetworkView.h"

namespace game {

void RPGBullet::SetShooter(engine::GameObject* shooter) {
    shooter_ = shooter;
}

void RPGBullet::Init(std::string OwnerName, engine::Vector3 Target) {
    if (RPCSender::InRoom()) {
        // The call goes to all copies including the local one, so Init must not also run PUNInit
        // itself here.
        RPCSender::CallRPC(GetComponent<net::NetworkView>(), this, &RPGBullet::PUNInit, RemoteTarget::All,
                           std::move(OwnerName), Target);
        return;
    }
    PUNInit(std::move(OwnerName), Target);
}

void RPGBullet::PUNInit(std::string OwnerName, engine::Vector3 Target) {
    // A second launch is ignored, so a flying rocket cannot be re-aimed, pushed twice or given a
    // second fuse.
    if (launched_) return;
    // A NaN or infinite coordinate would spoil the rotation and the force derived from it. The
    // limit is inclusive: 1000000 passes and 1000001 is refused.
    auto sane = [](float v) { return std::isfinite(v) && std::fabs(v) <= MaxTargetCoordinate; };
    if (!sane(Target.x) || !sane(Target.y) || !sane(Target.z)) {
        engine::LogWarning("RPGBullet: launch toward an unusable target refused");
        return;
    }
    if (RPCSender::InRoom() && !IsSendersCharacter(OwnerName)) {
        engine::LogWarning("RPGBullet: launch naming a character the sender does not own refused");
        return;
    }
    // Set only after every check, so a refused call leaves the rocket able to accept a later valid
    // one.
    launched_ = true;
    ownerName = std::move(OwnerName);
    // Must come before AddForce, which pushes along the forward direction set here.
    transform().LookAt(Target);
    _Rigidbody = GetComponent<engine::Rigidbody>();
    if (_Rigidbody) {
        _Rigidbody->constraints = engine::RigidbodyConstraints::FreezeRotation;
        _Rigidbody->AddForce(transform().forward() * LaunchForce, engine::ForceMode::Force);
    }
    StartRoutine(Fuse(), "Fuse");
}

engine::Routine RPGBullet::Fuse() {
    // A contact does not cancel this wait; Explode's own guard makes a late wake-up do nothing.
    co_await engine::Wait::Seconds(FuseSeconds);
    Explode();
}

void RPGBullet::OnTriggerEnter(engine::Collider& other) {
    if (!launched_) return;  // a rocket whose launch was refused (or not yet made) is inert
    if (shooter_ && other.transform().IsChildOf(shooter_->transform())) return;
    Explode();
}

void RPGBullet::Explode() {
    // The pending-destroy test covers a rocket that is already being removed without having
    // exploded, for example by a network destroy from its owner.
    if (exploded_ || IsDestroyPending()) return;
    engine::Context& ctx = engine::Context::Current();
    bool online = RPCSender::InRoom();
    net::NetworkView* view = GetComponent<net::NetworkView>();
    if (online && !(view && view->isMine())) return;  // the owner's copy acts for every client
    // Set after the ownership test, so exploded() stays false on copies that are not the owner's.
    exploded_ = true;
    engine::Vector3 at = transform().position();
    if (ctx.Trace().Enabled())
        ctx.Trace().Emit("blast", {{"owner", ownerName}, {"pos", {at.x, at.y, at.z}}, {"offline", !online}});
    if (online) {
        // The blast's contact handling relies on the owner's name, so Init follows creation
        // immediately.
        if (engine::GameObject* blast = ctx.Instantiate(explosionFX, at, engine::Quaternion::identity()))
            if (auto* trigger = blast->GetComponent<BulletTrigger>()) trigger->Init(ownerName);
        net::NetworkService* service = net::NetworkService::Of(ctx);
        // Falls back to a local destroy when there is no service or it refuses, so the spent
        // rocket does not linger here.
        if (!service || !service->Destroy(gameObject())) ctx.Destroy(gameObject());
        return;
    }
    ctx.Instantiate(explosionFXOffline, at, engine::Quaternion::identity());
    ctx.Destroy(gameObject());
}

bool RPGBullet::IsSendersCharacter(const std::string& name) {
    engine::Context& ctx = engine::Context::Current();
    net::NetworkService* service = net::NetworkService::Of(ctx);
    if (!service) return false;
    const net::NetworkService::CallSender* call = service->CurrentCall();
    // During a delivered call the sender is checked; otherwise the local player is. Actor 0 counts
    // as nobody and fails.
    int32_t actor = call ? call->actor : service->Session().LocalActor();
    if (actor == 0) return false;
    for (CharacterControl* character : ctx.FindObjectsOfType<CharacterControl>(true)) {
        auto* view = character->GetComponent<net::NetworkView>();
        // Ownership and name must match on the same character, so naming another player's
        // character is refused.
        if (view && view->OwnerId() == actor && character->playerName == name) return true;
    }
    return false;
}

void RegisterRPGBullet(engine::TypeRegistry& reg) {
    reg.Component<RPGBullet>("RPGBullet")
        .Field("explosionFX", &RPGBullet::explosionFX)
        .Field("explosionFXOffline", &RPGBullet::explosionFXOffline)
        .Field("ownerName", &RPGBullet::ownerName);
    reg.Remote<&RPGBullet::PUNInit>("PUNInit", engine::ReceivePolicy::ControllerOnly);
    reg.Method<&RPGBullet::Fuse>("Fuse");
    reg.Method<&RPGBullet::Explode>("Explode");
}

}  // namespace game
