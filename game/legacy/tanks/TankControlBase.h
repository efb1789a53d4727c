#pragma once
// TankControlBase: the drivable tank of the legacy players, one implementation for both
// matches. TankControl (online) and TankControlOffline are thin classes over it; the mode
// (Online / Offline) carries the offline table's differences:
//
//                      online                                 offline
//   runs the frame     on the client whose player is the      always
//                      candidate (curPlayer)
//   step order         input, driven block, boarding,         leaving, fall test, driver death,
//                      leaving, fall test, driver death       boarding (then the driven block)
//   hull turn          x * 0.2 degrees a frame                x * 0.5
//   turret             SetPaotaiRota to All                   local only
//   driver             held at playerSitPos each frame        a child of the tank at (0, 1, 0),
//                                                             scale 0.1, layers 9/13 ignored
//   cannon             CreateBullet(point) to All; the blast  a local blast facing the hit
//                      carries the driver's name               normal, no name
//   physics step       ground ray from playerSitPos,          from playerPos, no pose call
//                      SetPosAndRota to All
//   run-over           bots and legacy players, moving and    "Enemy"-tagged enemies, moving
//                      driven                                 (driven or not)
//   damage             UpdateHP to All; destroyed once at     destroyed once at 0 or below:
//                      0 or below: removed by its view's      stopped, the driver ejected with
//                      controller, BombObj everywhere, the    100, removed without explosion
//                      driver ejected with 100
//
// Input: "Vertical" and "Horizontal"; a horizontal above 0.8 zeroes the vertical, otherwise a
// vertical above 0.8 zeroes the horizontal (negative values zero nothing). Smoothing: steering
// x and turret yaw y by SmoothDampAngle (0.5 s), throttle tempSpeed by SmoothDamp (2 s);
// realSpeed = tempSpeed * carSpeed. Cool-down display: (nextTankFire - time) / tankFireTime,
// the cool-down hidden at 0 or below. The cannon ray goes through the centre of the main camera,
// tankFireDistance long, every layer but 8, and skips the tank's own colliders. Constraints:
// 80 while driven (x and z rotation frozen), 126 free (all frozen), 126 on touching
// "Environment" while free.
//
// Choices:
// - Where the tank is driven, the hull's heading is the tank's own (the stick's turns added
//   to the heading at boarding), put back at each physics step, and the body's spin is
//   cleared: contact friction would otherwise slew a hull driven straight.
// - takeTankDamage neither stops nor ejects: the destruction runs once per tank, from the first
//   health update at 0 or below (online on every copy; offline at once).
// - Damage that is not finite, or not positive, is ignored.
// - Run-over damage is applied only where the tank is driven (online the driver's client: other
//   copies move by pose calls, their bodies never count as moving).
// - The driver's leaving the boarding trigger does not clear it while the tank is driven (a
//   driven tank without a driver could never be boarded again).
// - A tank boards only while free; a driver whose object was destroyed reads as none, so the
//   tank can be boarded again.
//
// Trace: "tank_ready" {tank, hp, mode: "online"|"offline", pos} at start; "tank_enter" {tank,
// player, pos}; "tank_leave" {tank, player, why: "button"|"eject"|"driver_dead", pos};
// "tank_shot" {tank, hit, point (null on a miss)}; "tank_damage" {tank, damage, hp};
// "tank_destroy" {tank, ejected}; "tank_runover" {tank, victim, damage}. `tank` is the network
// view id online and the object's serial offline.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "engine/core/reflection/FieldCodec.h"
#include "engine/core/runtime/Routine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/legacy/tanks/TankRider.h"

namespace net {
class NetworkView;
}

namespace game {

class MatchControllerBase;

class TankControlBase : public engine::Component {
  public:
    enum class Mode { Online, Offline };

    static constexpr int kDrivenConstraints = 80;
    static constexpr int kFreeConstraints = 126;
    static constexpr float kStickDominance = 0.8f;
    static constexpr float kSteerSmooth = 0.5f;
    static constexpr float kTurretSmooth = 0.5f;
    static constexpr float kThrottleSmooth = 2.0f;
    static constexpr float kOnlineTurn = 0.2f;   // degrees a frame per unit of x
    static constexpr float kOfflineTurn = 0.5f;  // degrees a frame per unit of x
    static constexpr float kGroundRay = 1.5f;
    static constexpr float kFallSpeed = 9.8f;
    static constexpr float kLowestHeight = -35.0f;
    static constexpr float kFallDamage = 1000.0f;
    static constexpr float kEjectDamage = 100.0f;
    static constexpr float kRunOverDamage = 10000.0f;
    static constexpr float kDangerHp = 50.0f;
    static constexpr int kCannonSkipLayer = 8;
    static constexpr int kPlayerLayer = 9;
    static constexpr int kTankLayer = 13;
    static constexpr float kRiderScale = 0.1f;
    static constexpr float kFootScale = 0.8f;
    static constexpr float kLayerRestoreDelay = 0.1f;

    // --- Template values ------------------------------------------------------------------
    float tankMaxHp = 100;
    float carSpeed = 8;
    float tankFireTime = 3;
    float tankFireDistance = 500;
    engine::Template tankBullet;
    engine::Ref<engine::Transform> playerSitPos;
    engine::Ref<engine::Transform> playerPos;
    engine::Ref<engine::Transform> cameraLookPos;
    engine::Template BombObj;

    // --- State ----------------------------------------------------------------------------
    bool drived = false;
    engine::Ray tankFireRay;
    engine::RaycastHit tankFireHit;
    engine::Vector3 tankFireRayDir{};
    float nextTankFire = 0;
    engine::Ref<engine::Rigidbody> rb;
    float vertical = 0, horizontal = 0;
    float x = 0;
    float y = 0;
    float b = 0, c = 0, d = 0;
    float tempSpeed = 0;
    float realSpeed = 0;
    float volumValue = 1;
    engine::Ref<engine::AudioSource> tankAudio;
    bool getIn = false;                      // offline: a player stands in the boarding trigger
    engine::Ref<engine::Transform> lookPos;  // offline: the "LookPos" found on leaving

    float TankHp() const { return tankHp; }
    void TankHp(float value);
    void takeTankDamage(float damage);

    Mode mode() const { return mode_; }
    bool Destroyed() const { return destroyed_; }
    // The candidate driver (online the player in the trigger; offline the legacy player).
    TankRider* Rider() const;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

  protected:
    explicit TankControlBase(Mode mode) : mode_(mode) {}

    // --- What each mode supplies ----------------------------------------------------------
    // The rider for a collider tagged "Player" entering the trigger; null when it carries none.
    virtual TankRider* RiderOn(engine::GameObject& object) = 0;
    // Online: the candidate leaves (offline the rider stays the legacy player).
    virtual void ForgetRider() {}
    // The current candidate (may be gone: Rider() checks).
    virtual TankRider* CurrentRider() const = 0;
    virtual MatchControllerBase* Controller() const = 0;
    // Online: a legacy player hit by the moving tank gets the run-over damage; false when the
    // object carries none (or a dead one, or the driver).
    virtual bool RunOverPlayer(engine::GameObject&) { return false; }
    // Online remote sends, each to All; offline they run here at once.
    virtual void SendPaotaiRota(engine::Quaternion) {}
    virtual void SendPose() {}
    virtual void SendDrive(bool IsDrive) = 0;
    virtual void SendBullet(engine::Vector3 point) = 0;
    virtual void SendHP(float HP) = 0;
    virtual net::NetworkView* View() const { return nullptr; }

    // --- Shared steps ---------------------------------------------------------------------
    void ApplyInputRule();
    void DrivenStep(TankRider& rider);
    void CannonStep();
    bool TryBoard(TankRider& rider);
    void Leave(TankRider& rider, const char* why);
    void SetDriveState(bool IsDrive);
    // The blast at a cannon hit, named after `shooter`.
    void MakeBullet(engine::Vector3 point, engine::Quaternion rotation, const std::string& shooter);
    // Destruction: once per tank, from the first health at 0 or below.
    void Destroy();
    void EngineSound(bool on);
    void SetCameraTargets(engine::Transform* target);
    void Trace(const char* kind, nlohmann::json fields) const;
    nlohmann::json TankId() const;
    static nlohmann::json Point(engine::Vector3 p);
    engine::Routine Wait();

    float tankHp = 0;
    bool destroyed_ = false;
    engine::Quaternion heading_ = engine::Quaternion::identity();

  private:
    Mode mode_;
};

}  // namespace game
