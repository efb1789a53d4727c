/*
 * Runs the ride shared by cars and bikes: boarding, steering, propulsion, damage and destruction.
 * TransportationStart fills the component references and HP before the rest is used.
 * TransportationUpdate turns throttle into realSpeed, which TransportationFixedUpdate applies as a
 * push and OnCollisionEnter compares with the run-over limit. m_Player ties these together:
 * GetOnTransportation sets it, GetOffTransportation clears it, and RiddenByLocalPlayer reads it to
 * decide which client pushes the body, changes the HUD and deals damage. Hit points and explosions
 * reach other copies through PhotonTransportationView.
 */
#include "game/character/vehicles/TransportationBase.h"

#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/runtime/Time.h"
#include "engine/physics/Physics.h"
#include "game/character/CharacterControl.h"
#include "game/character/PhotonCharacterView.h"
#include "game/character/glider/TransportationManager.h"
#include "game/character/vehicles/PhotonTransportationView.h"
#include "game/flow/startup/RPCSender.h"
#include "game/opponents/AIMotor.h"
#include "game/opponents/enemies/Enemy.h"
#include "game/shared/DamagePackage.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "net/NetworkService.h"
#include "net/NetworkView.h"

namespace game {

namespace {

// Null when there is no panel instance, so each caller tests the result.
GameOnThePadPanel* Hud() {
    return GameOnThePadPanel::Instance().Get();
}

void TraceVehicle(const char* kind, nlohmann::json fields) {
    auto& ctx = engine::Context::Current();
    if (ctx.Trace().Enabled()) ctx.Trace().Emit(kind, std::move(fields));
}

nlohmann::json Pos(engine::Vector3 p) {
    return nlohmann::json::array({p.x, p.y, p.z});
}

}  // namespace

// HPMax must already have its configured value here, as HP is copied from it once.
void TransportationBase::TransportationStart() {
    m_Rigidbody = GetComponent<engine::Rigidbody>();
    m_Audio = GetComponent<engine::AudioSource>();
    m_photonTr = GetComponent<PhotonTransportationView>();
    HP = HPMax;
}

// Any kind other than "car" goes into the bike list. The object is renamed from its view id, with
// 0 standing in when it has no view.
void TransportationBase::RegisterMember() {
    TransportationManager* registry = TransportationManager::_Instance().Get();
    if (!registry) return;
    auto& list = std::string_view(Kind()) == "car" ? registry->carList : registry->bikeList;
    auto* view = GetComponent<net::NetworkView>();
    gameObject().SetName(TransportationManager::MemberName(std::string_view(Kind()) == "car" ? "Car" : "bike",
                                                           view ? view->ViewId() : 0));
    TransportationManager::Add(list, gameObject());
}

// Must pick the list by the same test as RegisterMember, or the entry would stay behind in the
// other one.
void TransportationBase::UnregisterMember() {
    TransportationManager* registry = TransportationManager::_Instance().Get();
    if (!registry) return;
    TransportationManager::Remove(std::string_view(Kind()) == "car" ? registry->carList : registry->bikeList,
                                  gameObject());
}

bool TransportationBase::RiddenByLocalPlayer() const {
    if (!m_Player) return false;
    PhotonCharacterView* view = m_Player->_photonChar.Get();
    return view && view->IsMine();
}

// Euler angles run from 0 to 360, so a slight downward or upward tilt can read as 350. Angles near
// 0 are folded to signed values, clamped, then brought back to 0..360. With limits -25..25, 350
// becomes -10 and returns as 350, while 330 becomes -30, is held at -25 and returns as 335. Angles
// from 90 to 270 are not folded, so 100 lands on 25.
float TransportationBase::ClampAngle(float angle, float min, float max) {
    if (angle < 90.0f || angle > 270.0f) {
        if (angle > 180.0f) angle -= 360.0f;
        if (max > 180.0f) max -= 360.0f;
        if (min > 180.0f) min -= 360.0f;
    }
    angle = std::clamp(angle, min, max);
    if (angle < 0.0f) angle += 360.0f;
    return angle;
}

void TransportationBase::TransportationUpdate(float VerValue) {
    float dt = engine::Time::deltaTime();
    // With no driver the speed eases to 0 instead of stopping dead. The same b is used by the
    // damping below, so the slowdown carries on from the ride's last state.
    if (!drived) {
        tempSpeed = engine::Mathf::SmoothDamp(tempSpeed, 0.0f, b, 2.0f, dt);
        realSpeed = tempSpeed * moveSpeed;
        return;
    }
    engine::Vector3 euler = transform().eulerAngles();
    tempX = ClampAngle(euler.x, -25.0f, 25.0f);
    tempZ = ClampAngle(euler.z, -15.0f, 15.0f);
    vertical = VerValue;
    if (m_Player && m_Player->m_mainCam) {
        float camYaw = m_Player->m_mainCam->transform().eulerAngles().y;
        // The smoothing time shrinks as speed grows: with turnSpeed 1.2 it is 1.2 at rest and 0.2
        // at tempSpeed 1, so a fast vehicle swings toward the camera sooner. Reversing at -1
        // stretches it to 2.2.
        y = engine::Mathf::SmoothDampAngle(y, camYaw, a, turnSpeed - tempSpeed, dt);
        transform().SetRotation(engine::Quaternion::Euler({tempX, y, tempZ}));
        tempSpeed = engine::Mathf::SmoothDamp(tempSpeed, vertical, b, 2.0f, dt);
        // tempSpeed eases toward the throttle, so a steady 0.5 with moveSpeed 30 settles at 15.
        realSpeed = tempSpeed * moveSpeed;
    }
    // Reached only while drived is set, so an empty vehicle below this height hurts nobody.
    if (m_Player && transform().position().y < kLowestHeight) m_Player->TakeDamage(100000.0f, "Other");
}

void TransportationBase::TransportationFixedUpdate() {
    if (!m_Rigidbody || !RiddenByLocalPlayer()) return;  // other copies follow the pose calls
    // The push drives the vehicle along the ground, never up: the steering holds the pitch up
    // to 25 degrees even in the air, and the upward part of a full-throttle push at that pitch
    // outweighs gravity, so a nose-up vehicle would climb without end.
    engine::Vector3 push = transform().forward() * realSpeed;
    // Reversing with the nose down also points the push upward: forward.y of -0.42 times a
    // realSpeed of -30 gives 12.6, which is cut to 0 as well.
    if (push.y > 0) push.y = 0;
    m_Rigidbody->AddForce(push, engine::ForceMode::Acceleration);
}

// The current rider may call this again and simply repeats the set-up. m_Player must be set before
// the steps below, because RiddenByLocalPlayer reads it.
bool TransportationBase::GetOnTransportation(CharacterControl& CurPlayer) {
    if (m_Player && m_Player.Get() != &CurPlayer) return false;
    drived = true;
    m_Player = engine::Ref<CharacterControl>(&CurPlayer);
    // Only the rider's client simulates the body; on other copies a dynamic body would keep
    // falling and sliding between the pose calls, drifting from the rider's pose.
    if (m_Rigidbody) m_Rigidbody->isKinematic = !RiddenByLocalPlayer();
    // Boarding resends the hit points from the owning copy. On the rider's client the receiver
    // also refreshes the HUD bar, which works only once m_Player is set.
    UpdateHP();
    if (RiddenByLocalPlayer())
        if (GameOnThePadPanel* hud = Hud()) {
            hud->SetDrivePanelOn();
            hud->SetplayerPanelOff();
            hud->SetAimOff();
            if (hud->horseRun) hud->horseRun->gameObject().SetActive(false);
        }
    TraceVehicle(
        "vehicle_enter",
        {{"player", CurPlayer.playerName}, {"vehicle", gameObject().name()}, {"vehicleType", Kind()}});
    return true;
}

void TransportationBase::TraceExit(CharacterControl* rider) {
    TraceVehicle("vehicle_exit", {{"player", rider ? rider->playerName : std::string()},
                                  {"vehicle", gameObject().name()},
                                  {"vehicleType", Kind()},
                                  {"pos", Pos(transform().position())}});
}

// Reads the rider and the local flag first, because clearing m_Player makes RiddenByLocalPlayer
// false. The body is left kinematic on every copy until the next boarding. With no rider it only
// resets the state: no HUD change and no trace.
void TransportationBase::GetOffTransportation() {
    CharacterControl* rider = m_Player.Get();
    bool local = RiddenByLocalPlayer();
    drived = false;
    if (m_Rigidbody) m_Rigidbody->isKinematic = true;
    m_Player = {};
    if (rider) {
        if (local) {
            rider->transform().SetParent(nullptr, true);
            if (GameOnThePadPanel* hud = Hud()) {
                hud->SetDangerOff();
                hud->SetDrivePanelOff();
                hud->SetplayerPanelOn();
                hud->SetAimOn();
                if (hud->horseRun) hud->horseRun->gameObject().SetActive(true);
            }
        }
        TraceExit(rider);
    }
}

// Floors HP at 0 before sharing it. Every copy may call this, but PUNUpdateHP sends only from the
// owning one.
void TransportationBase::UpdateHP() {
    if (HP < 0) HP = 0;
    if (m_photonTr) m_photonTr->PUNUpdateHP();
}

// Negative damage is refused, so a hit can't heal, and a vehicle already at 0 returns false, so
// later hits don't report the kill again. With HPMax 100 and HP 60, a hit of 15 leaves 45, below
// half, and turns the danger sign on for the local rider; a further 45 returns true.
bool TransportationBase::ApplyDamage(float Damage) {
    if (!(HP > 0) || !std::isfinite(Damage) || Damage < 0) return false;
    HP -= Damage;
    UpdateHP();
    if (HP < HPMax * 0.5f && RiddenByLocalPlayer())
        if (GameOnThePadPanel* hud = Hud()) hud->SetDangerOn();
    return HP <= 0;
}

void TransportationBase::Explosion() {
    if (exploded_) return;
    // Set before anything else, so a call that comes back here during the steps below returns at
    // once.
    exploded_ = true;
    auto& ctx = engine::Context::Current();
    CharacterControl* rider = m_Player.Get();
    // Taken before GetOffTransportation clears m_Player; asked afterwards, it would be false and
    // the rider would take no damage.
    bool local = RiddenByLocalPlayer();
    TraceVehicle("vehicle_destroyed", {{"vehicle", gameObject().name()},
                                       {"vehicleType", Kind()},
                                       {"pos", Pos(transform().position())},
                                       {"rider", rider ? rider->playerName : std::string()}});
    if (local)
        if (GameOnThePadPanel* hud = Hud()) hud->SetDangerOff();
    if (!explosionFX.empty()) ctx.Instantiate(explosionFX, transform().position(), transform().rotation());
    if (rider) {
        // The ride ends on every copy; only the rider's own client applies the damage.
        GetOffTransportation();
        // The ride is ended on both sides, vehicle then character, before the damage, so the rider
        // is no longer registered on the vehicle when it is hurt.
        rider->EndRide();
        if (local) rider->TakeDamage(rider->healthMax, "Other");
    }
    // Outside a room the object is destroyed directly. In a room only the owning copy asks the
    // network service to destroy it; the other copies leave the object in place here.
    if (!RPCSender::InRoom()) {
        ctx.Destroy(gameObject());
        return;
    }
    if (m_photonTr && m_photonTr->IsMine())
        if (net::NetworkService* service = net::NetworkService::Of(ctx)) service->Destroy(gameObject());
}

// The ray follows the vehicle's own down axis, not the world's, so on a slope it still points at
// the surface under the wheels. It reaches disToFloor from the object's position, 1.5 by default.
bool TransportationBase::IsGround() const {
    return engine::Physics::Raycast(transform().position(), transform().up() * -1.0f, disToFloor);
}

void TransportationBase::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !m_Player) return;
    // With moveSpeed 30 the limit is 19.8, so 19 does nothing and 20 runs the enemy over.
    // Reversing gives a negative realSpeed and doesn't count.
    if (!(realSpeed > moveSpeed * kRunOverFactor)) return;
    // The object hit may be a child such as a limb, so the tag and the enemy components are looked
    // up on its root.
    engine::GameObject& root = collision.gameObject->transform().root()->gameObject();
    if (!root.CompareTag("Enemy")) return;
    // Damage is applied where the vehicle is driven; other copies only follow its pose.
    if (!RiddenByLocalPlayer()) return;
    // AIMotor is tried first, and a root with both components is hurt only through it. The hit
    // carries the rider's name as both ID and Team.
    if (auto* bot = root.GetComponent<AIMotor>()) {
        DamagePackage dp;
        dp.Position = collision.gameObject->transform().position();
        dp.Direction = transform().forward();
        dp.Normal = transform().forward().Normalized();
        dp.Damage = static_cast<int>(kRunOverDamage);
        dp.ID = m_Player->playerName;
        dp.Team = m_Player->playerName;
        bot->OnHit(dp);
    } else if (auto* enemy = root.GetComponent<Enemy>()) {
        // The rider, not the vehicle, is set as the enemy's hurtTarget, and this is done before
        // the damage so that it is in place when TakeDamage runs.
        enemy->hurtTarget = engine::Ref<engine::Transform>(&m_Player->transform());
        enemy->TakeDamage(kRunOverDamage);
    } else {
        // A root tagged "Enemy" with neither component took no damage, so no run_over is traced.
        return;
    }
    TraceVehicle("run_over", {{"vehicle", gameObject().name()}, {"victim", root.name()}});
}

}  // namespace game
