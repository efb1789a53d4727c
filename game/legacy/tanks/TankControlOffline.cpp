/*
 * Supplies the parts TankControlBase leaves to the mode: who may drive, where the blast appears
 * and when the engine falls silent. PlayerRider looks the player up afresh on each call and
 * CurrentRider passes that on, so a replaced player object is picked up without any registration.
 * RiderOn then compares the entering object with that rider.
 */
#include "game/legacy/tanks/TankControlOffline.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/legacy/PlayerMoveControlOffline.h"

namespace game {

void TankControlOffline::Start() {
    TankControlBase::Start();
    // Subscribed once, here: a tank that starts before the match controller exists gets neither
    // event.
    if (SingledModeContraled* match = SingledModeContraled::Instance().Get()) {
        match->pauseEvent.Subscribe(*this, [this] { TankPause(); });
        match->goOnEvent.Subscribe(*this, [this] { TankGoOn(); });
    }
}

void TankControlOffline::TankPause() {
    // An undriven tank is skipped in both handlers, so resuming does not start its engine.
    if (drived) EngineSound(false);
}

void TankControlOffline::TankGoOn() {
    if (drived) EngineSound(true);
}

MatchControllerBase* TankControlOffline::Controller() const {
    return SingledModeContraled::Instance().Get();
}

TankRider* TankControlOffline::CurrentRider() const {
    return PlayerRider();
}

TankRider* TankControlOffline::RiderOn(engine::GameObject& object) {
    TankRider* rider = Rider();
    // Identity decides, so a collider on a child object of the player gives no rider.
    return rider && &rider->Object() == &object ? rider : nullptr;
}

TankRider* TankControlOffline::PlayerRider() const {
    PlayerMoveControlOffline* player = PlayerMoveControlOffline::Instance().Get();
    if (!player) return nullptr;
    // The one adapter is pointed at the current player on each call; callers share it.
    rider_.player = engine::Ref<LegacyPlayer>(player);
    return &rider_;
}

void TankControlOffline::SendBullet(engine::Vector3 point) {
    // A normal of almost no length gives no direction to look along.
    engine::Quaternion facing = tankFireHit.normal.SqrMagnitude() > 1e-8f
                                    ? engine::Quaternion::LookRotation(tankFireHit.normal)
                                    : engine::Quaternion::identity();
    MakeBullet(point, facing, std::string());
}

void RegisterTankControlOffline(engine::TypeRegistry& reg) {
    reg.Component<TankControlOffline>("TankControlOffline")
        .Field("tankMaxHp", &TankControlOffline::tankMaxHp)
        .Field("carSpeed", &TankControlOffline::carSpeed)
        .Field("tankFireTime", &TankControlOffline::tankFireTime)
        .Field("tankFireDistance", &TankControlOffline::tankFireDistance)
        .Field("tankBullet", &TankControlOffline::tankBullet)
        .Field("playerPos", &TankControlOffline::playerPos)
        .Field("cameraLookPos", &TankControlOffline::cameraLookPos);
    reg.Method<&TankControlOffline::TankPause>("TankPause");
    reg.Method<&TankControlOffline::TankGoOn>("TankGoOn");
}

}  // namespace game
