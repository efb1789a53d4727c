/*
 * Runs a tank that a player can board, drive, fire and lose, in an offline and an online mode.
 * Trigger contact picks the rider, Update reads the input and decides on boarding, driving and
 * leaving, and FixedUpdate turns the resulting speed and heading into motion of the rigidbody.
 * Damage enters through takeTankDamage and ends in Destroy. Boarding, shots and online hits go
 * through virtual Send hooks, so a subclass decides where such a step runs. Code after a Send call
 * relies on drived and tankHp having changed by the time the hook returns.
 */
#include "game/legacy/tanks/TankControlBase.h"

#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/runtime/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/character/PlayerCamera.h"
#include "game/character/camera/MiniMapCamera.h"
#include "game/character/camera/PlayerConvas.h"
#include "game/character/weapons/projectiles/BulletTrigger.h"
#include "game/flow/match/MatchControllerBase.h"
#include "game/flow/profile/AudioClipManager.h"
#include "game/opponents/AIMotor.h"
#include "game/opponents/enemies/Enemy.h"
#include "game/shared/DamagePackage.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "net/NetworkView.h"

namespace game {

namespace {

GameOnThePadPanel* Hud() {
    return GameOnThePadPanel::Instance().Get();
}

void Click() {
    if (AudioClipManager* bank = AudioClipManager::Instance().Get()) bank->PlayClick();
}

}  // namespace

nlohmann::json TankControlBase::Point(engine::Vector3 p) {
    return nlohmann::json::array({p.x, p.y, p.z});
}

// Uses the view's id where there is a view and the object's serial number otherwise, so trace
// lines carry an id in both modes.
nlohmann::json TankControlBase::TankId() const {
    if (net::NetworkView* view = View()) return view->ViewId();
    return gameObject().Serial();
}

// Takes fields by value so it can add the tank's id and move the whole on. Does nothing when
// tracing is off, so game logic must not depend on it.
void TankControlBase::Trace(const char* kind, nlohmann::json fields) const {
    auto& trace = engine::Context::Current().Trace();
    if (!trace.Enabled()) return;
    fields["tank"] = TankId();
    trace.Emit(kind, std::move(fields));
}

// A rider can outlive the player it stands for; going through here instead of CurrentRider() keeps
// a destroyed player from being used.
TankRider* TankControlBase::Rider() const {
    TankRider* rider = CurrentRider();
    return rider && rider->Present() ? rider : nullptr;
}

// Stores the value first, then redraws the bar. Online a tank with nobody at it leaves the shared
// HUD alone, which is why TryBoard calls this again with the unchanged tankHp. With tankMaxHp 500
// and tankHp 125 the bar shows 0.25; a maximum of 0 gives an empty bar instead of a division by
// zero.
void TankControlBase::TankHp(float value) {
    tankHp = value;
    if (mode_ == Mode::Online && !Rider()) return;
    if (GameOnThePadPanel* hud = Hud())
        if (hud->carHP) hud->carHP->SetFillAmount(tankMaxHp > 0 ? tankHp / tankMaxHp : 0.0f);
}

void TankControlBase::Start() {
    rb = GetComponent<engine::Rigidbody>();
    tankAudio = GetComponent<engine::AudioSource>();
    volumValue = engine::PlayerPrefs::GetFloat("Volume", 1.0f);
    if (tankAudio) {
        tankAudio->volume = volumValue;
        tankAudio->loop = true;
        tankAudio->Stop();
    }
    if (rb) rb->constraints = kFreeConstraints;
    TankHp(tankMaxHp);
    Trace("tank_ready", {{"hp", tankHp},
                         {"mode", mode_ == Mode::Online ? "online" : "offline"},
                         {"pos", Point(transform().position())}});
}

// Called with true on driven frames one after another, so it starts the loop only when it is not
// already playing.
void TankControlBase::EngineSound(bool on) {
    if (!tankAudio) return;
    if (!on)
        tankAudio->Stop();
    else if (!tankAudio->isPlaying())
        tankAudio->Play();
}

void TankControlBase::SetCameraTargets(engine::Transform* target) {
    if (PlayerCamera* cam = PlayerCamera::Instance().Get())
        cam->target = engine::Ref<engine::Transform>(target);
    if (MiniMapCamera* mini = MiniMapCamera::Instance().Get()) mini->SetTarget(target);
    if (PlayerConvas* marker = PlayerConvas::Instance().Get()) marker->SetTarget(target);
}

// Horizontal is tested first: with both axes above kStickDominance the tank turns and the throttle
// is dropped.
void TankControlBase::ApplyInputRule() {
    vertical = engine::Input::GetAxis("Vertical");
    horizontal = engine::Input::GetAxis("Horizontal");
    if (horizontal > kStickDominance)
        vertical = 0;
    else if (vertical > kStickDominance)
        horizontal = 0;
}

void TankControlBase::SetDriveState(bool IsDrive) {
    // Must come before drived changes, as it takes the hull's rotation only on the step from free
    // to driven. From then on steering adds to heading_, not to the transform.
    if (IsDrive && !drived) heading_ = transform().rotation();
    drived = IsDrive;
    if (rb) rb->constraints = IsDrive ? kDrivenConstraints : kFreeConstraints;
}

// The two modes run similar steps in a different order. drived is read again at each test because
// TryBoard, Leave and the death branch change it on the way, so a tank left by button is not also
// reported as left by a dead driver.
void TankControlBase::Update() {
    TankRider* rider = Rider();
    MatchControllerBase* match = Controller();
    if (mode_ == Mode::Online) {
        // Other clients' copies stop here; they follow the pose and turret calls sent by the
        // driver's client.
        if (!rider || !rider->IsLocal()) return;
        ApplyInputRule();
        if (drived) DrivenStep(*rider);
        if (!drived) {
            tempSpeed =
                engine::Mathf::SmoothDamp(tempSpeed, 0.0f, b, kThrottleSmooth, engine::Time::deltaTime());
            realSpeed = tempSpeed * carSpeed;
        }
        if (!drived && engine::Input::GetButtonDown("Drive") && match && match->isBegin) TryBoard(*rider);
        if (drived && engine::Input::GetButtonDown("EndDrive")) Leave(*rider, "button");
        if (drived && transform().position().y < kLowestHeight) {
            // Comes before the death test, so a rider whom the fall kills at once frees the tank
            // in the same frame.
            rider->TakeDamage(kFallDamage, "Other");
            EngineSound(false);
        }
        if (drived && rider->IsDead()) {
            SendDrive(false);
            Trace(
                "tank_leave",
                {{"player", rider->Name()}, {"why", "driver_dead"}, {"pos", Point(transform().position())}});
        }
        return;
    }
    // Offline: leaving, the fall test, the driver's death, boarding, then the driven block.
    ApplyInputRule();
    if (rider && drived && engine::Input::GetButtonDown("EndDrive")) Leave(*rider, "button");
    if (rider && drived && transform().position().y < kLowestHeight) {
        rider->TakeDamage(kFallDamage, "Other");
        EngineSound(false);
    }
    if (rider && drived && rider->IsDead()) {
        SetDriveState(false);
        Trace("tank_leave",
              {{"player", rider->Name()}, {"why", "driver_dead"}, {"pos", Point(transform().position())}});
    }
    // getIn is the offline sign that the player stands in the trigger. Boarding comes before the
    // driven block here, so the first driven step runs in the same frame; online it runs in the
    // next.
    if (rider && !drived && getIn && engine::Input::GetButtonDown("Drive") && match && match->isBegin)
        TryBoard(*rider);
    if (rider && drived) {
        DrivenStep(*rider);
    } else {
        // Without a driver the throttle eases to 0 rather than dropping, so the hull rolls to a
        // stop.
        tempSpeed = engine::Mathf::SmoothDamp(tempSpeed, 0.0f, b, kThrottleSmooth, engine::Time::deltaTime());
        realSpeed = tempSpeed * carSpeed;
    }
}

void TankControlBase::DrivenStep(TankRider& rider) {
    float dt = engine::Time::deltaTime();
    MatchControllerBase* match = Controller();
    if (!(match && match->isPause)) EngineSound(true);
    x = engine::Mathf::SmoothDampAngle(x, horizontal, c, kSteerSmooth, dt);
    // Turns are gathered in heading_ rather than read back from the transform, so a nudge from
    // physics does not get into the steering.
    heading_ =
        heading_ * engine::Quaternion::Euler(0, x * (mode_ == Mode::Online ? kOnlineTurn : kOfflineTurn), 0);
    transform().SetRotation(heading_);
    if (PlayerCamera* cam = PlayerCamera::Instance().Get()) {
        // Angle smoothing takes the short way round: from 350 to 10 degrees the turret swings 20,
        // not 340. The yaw is set as a world rotation, so the turret follows the camera and not
        // the hull.
        y = engine::Mathf::SmoothDampAngle(y, cam->transform().localEulerAngles().y, d, kTurretSmooth, dt);
        if (transform().childCount() > 0) {
            engine::Quaternion turret = engine::Quaternion::Euler(0, y, 0);
            transform().GetChild(0)->SetRotation(turret);
            if (mode_ == Mode::Online && rider.IsLocal()) SendPaotaiRota(turret);
        }
    }
    tempSpeed = engine::Mathf::SmoothDamp(tempSpeed, vertical, b, kThrottleSmooth, dt);
    realSpeed = tempSpeed * carSpeed;
    // Online the rider is not made a child of the tank and has to be put back on the seat each
    // driven frame; offline TryBoard has parented the body.
    if (mode_ == Mode::Online && playerSitPos)
        rider.Object().transform().SetPositionAndRotation(playerSitPos->position(), playerSitPos->rotation());
    CannonStep();
}

void TankControlBase::CannonStep() {
    float now = engine::Time::time();
    GameOnThePadPanel* hud = Hud();
    // The share of the reload still to go: with tankFireTime 2, nextTankFire 10 and now 9 it is
    // 0.5. Zero or less shows the cannon as ready, which also covers a tankFireTime of 0.
    float v = tankFireTime > 0 ? (nextTankFire - now) / tankFireTime : 0.0f;
    if (hud) {
        if (v <= 0)
            hud->SetTankFireColdOff();
        else
            hud->SetTankFill(v);
    }
    if (!engine::Input::GetButtonDown("TankFire") || !(now > nextTankFire)) return;
    // The reload starts with the shot, hit or miss; a miss makes no blast but still costs the full
    // wait.
    nextTankFire = now + tankFireTime;
    bool hit = false;
    if (engine::Camera* cam = engine::Camera::main()) {
        tankFireRay = cam->ScreenPointToRay({cam->pixelWidth() * 0.5f, cam->pixelHeight() * 0.5f, 0});
        tankFireRayDir = tankFireRay.direction;
        // The tank's own hull and turret never stop its shell.
        const std::vector<const engine::GameObject*> self{&gameObject()};
        engine::Vector3 end = tankFireRay.origin + tankFireRay.direction * tankFireDistance;
        // The mask leaves out one layer, kCannonSkipLayer, and keeps the others. The line starts
        // at the camera and runs through the middle of the screen, so the shell lands where the
        // player looks, not where the barrel points.
        hit = engine::Physics::Linecast(tankFireRay.origin, end, tankFireHit, self, ~(1 << kCannonSkipLayer));
    }
    Trace("tank_shot", {{"hit", hit}, {"point", hit ? Point(tankFireHit.point) : nlohmann::json()}});
    if (hit) SendBullet(tankFireHit.point);
    if (hud) hud->SetTankFireColdOn();
}

// Does nothing without a prefab name. The shooter's name is handed on only if the blast carries a
// BulletTrigger.
void TankControlBase::MakeBullet(engine::Vector3 point, engine::Quaternion rotation,
                                 const std::string& shooter) {
    if (tankBullet.empty()) return;
    engine::GameObject* blast = engine::Context::Current().Instantiate(tankBullet, point, rotation);
    if (!blast) return;
    if (auto* trigger = blast->GetComponent<BulletTrigger>()) trigger->curPlayerName = shooter;
}

// SendDrive runs the receiver on this copy before it returns, so reading drived afterwards tells
// whether the tank was granted; the result is true only then.
bool TankControlBase::TryBoard(TankRider& rider) {
    GameOnThePadPanel* hud = Hud();
    if (tankHp <= kDangerHp && hud) hud->SetDangerOn();
    TankHp(tankHp);
    Click();
    SetCameraTargets(cameraLookPos.Get());
    if (mode_ == Mode::Offline) {
        rider.SetInTank(true);
        engine::Transform& body = rider.Object().transform();
        rider.DriveOn();
        // The rider is about to sit inside the hull, so the player and tank layers must stop
        // colliding before the body is moved there.
        engine::Physics::IgnoreLayerCollision(kPlayerLayer, kTankLayer, true);
        body.SetLocalScale({kRiderScale, kRiderScale, kRiderScale});
        body.SetParent(&transform(), true);
        // Local to the tank, so the rider keeps this place above its origin however the hull moves
        // or tilts.
        body.SetLocalPosition({0, 1, 0});
    } else {
        rider.DriveOn();
    }
    if (hud) {
        hud->SetDriveButtonOff();
        hud->SetplayerPanelOff();
        hud->SetDrivePanelOn();
        hud->SetTankFireButtonOn();
    }
    SendDrive(true);
    if (!drived) return false;  // refused by the receiver
    Trace("tank_enter", {{"player", rider.Name()}, {"pos", Point(transform().position())}});
    return true;
}

// Undoes TryBoard. Offline the tank is released first and directly; online SendDrive(false) goes
// out near the end, after the rider has been moved off and the camera handed back.
void TankControlBase::Leave(TankRider& rider, const char* why) {
    GameOnThePadPanel* hud = Hud();
    Click();
    vertical = 0;
    EngineSound(false);
    if (hud) {
        hud->SetDangerOff();
        hud->SetTankFireButtonOff();
    }
    engine::Transform& body = rider.Object().transform();
    if (mode_ == Mode::Offline) {
        SetDriveState(false);
        rider.SetInTank(false);
        // playerPos is the exit point; without one the rider stays where they sat.
        if (playerPos) body.SetPosition(playerPos->position());
        body.SetParent(nullptr, true);
        body.SetLocalScale({kFootScale, kFootScale, kFootScale});
        rider.DriveOff();
        engine::GameObject* look = engine::Context::Current().FindWithTag("LookPos");
        lookPos = engine::Ref<engine::Transform>(look ? &look->transform() : nullptr);
        SetCameraTargets(lookPos.Get());
        // A Wait still pending from an earlier exit is stopped, so the delay counts from this one.
        StopRoutine("Wait");
        StartRoutine(Wait(), "Wait");
    } else {
        if (playerPos) body.SetPosition(playerPos->position());
        rider.DriveOff();
        SetCameraTargets(rider.LookPos());
    }
    if (hud) {
        hud->SetTankFireButtonOff();
        hud->SetDrivePanelOff();
        hud->SetplayerPanelOn();
    }
    if (mode_ == Mode::Online) SendDrive(false);
    Trace("tank_leave", {{"player", rider.Name()}, {"why", why}, {"pos", Point(transform().position())}});
}

// Gives the player time to get clear of the hull before the two layers collide again.
engine::Routine TankControlBase::Wait() {
    co_await engine::Wait::Seconds(kLayerRestoreDelay);
    engine::Physics::IgnoreLayerCollision(kPlayerLayer, kTankLayer, false);
}

// Online only the local rider's client simulates the hull and sends its pose; the others receive
// it through SetPosAndRota.
void TankControlBase::FixedUpdate() {
    TankRider* rider = Rider();
    if (mode_ == Mode::Online && !(rider && rider->IsLocal())) return;
    if (!rb) return;
    engine::Transform* origin = mode_ == Mode::Online ? playerSitPos.Get() : playerPos.Get();
    engine::Vector3 from = origin ? origin->position() : transform().position();
    bool ground = engine::Physics::Raycast(from, {0, -1, 0}, kGroundRay);
    engine::Vector3 v = transform().forward() * realSpeed;
    // The velocity is built anew each step, so the fall is a steady kFallSpeed and does not build
    // up. A level hull in the air, facing z with realSpeed 8, gets (0, -kFallSpeed, 8).
    if (!ground) v.y -= kFallSpeed;
    // The hull turns by the stick alone; contact friction must not slew it.
    if (drived) transform().SetRotation(heading_);
    rb->SetVelocity(v);
    rb->SetAngularVelocity({});
    if (mode_ == Mode::Online) SendPose();
}

void TankControlBase::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    // Null leaves everything as it is: in TankControl that means an object without a
    // PlayerMoveControl, or a tank that already has a candidate.
    TankRider* rider = RiderOn(other.gameObject());
    if (!rider) return;
    if (mode_ == Mode::Offline) getIn = true;
    if (rider->IsLocal())
        if (GameOnThePadPanel* hud = Hud()) hud->SetDriveButtonOn();
}

void TankControlBase::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    TankRider* rider = Rider();
    // Another player walking out of the trigger must not cost the current candidate their place.
    if (!rider || &rider->Object() != &other.gameObject()) return;
    // The driver stays the tank's while it drives, wherever its collider is.
    if (drived) return;
    if (mode_ == Mode::Offline) getIn = false;
    // Asked before ForgetRider, after which this rider no longer belongs to the tank.
    bool local = rider->IsLocal();
    ForgetRider();
    if (local)
        if (GameOnThePadPanel* hud = Hud()) hud->SetDriveButtonOff();
}

void TankControlBase::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject) return;
    engine::GameObject& hit = *collision.gameObject;
    engine::GameObject& root = hit.transform().root()->gameObject();
    if (hit.CompareTag("Environment") && !drived && rb) rb->constraints = kFreeConstraints;
    // The collider may sit on a child object, so the tag is looked for on the root as well, and
    // the victim's components are taken from the root.
    bool enemy = hit.CompareTag("Enemy") || root.CompareTag("Enemy");
    bool player = hit.CompareTag("Player") || root.CompareTag("Player");
    if (!enemy && !player) return;
    // A standing tank hurts nobody who walks into it.
    if (!rb || rb->velocity().SqrMagnitude() <= 0) return;
    TankRider* rider = Rider();
    if (mode_ == Mode::Offline) {
        if (!enemy || !rider) return;
        if (auto* e = root.GetComponent<Enemy>()) {
            // Set before the damage, so the enemy already has the rider as its target when it
            // reacts.
            e->hurtTarget = engine::Ref<engine::Transform>(&rider->Object().transform());
            e->TakeDamage(kRunOverDamage);
            Trace("tank_runover", {{"victim", root.name()}, {"damage", kRunOverDamage}});
        }
        return;
    }
    // Online the damage is applied where the tank is driven.
    if (!rider || !rider->IsLocal() || !drived) return;
    if (auto* bot = root.GetComponent<AIMotor>()) {
        // Bots already at zero HP are passed over, so a body is not hit again.
        if (bot->HP <= 0) return;
        DamagePackage dp;
        dp.Position = root.transform().position();
        dp.Direction = {};
        dp.Normal = transform().forward();
        dp.Damage = static_cast<int>(kRunOverDamage);
        dp.ID = rider->Name();
        bot->OnHit(dp);
        Trace("tank_runover", {{"victim", root.name()}, {"damage", kRunOverDamage}});
    } else if (&root != &rider->Object() && RunOverPlayer(root)) {
        Trace("tank_runover", {{"victim", root.name()}, {"damage", kRunOverDamage}});
    }
}

void TankControlBase::takeTankDamage(float damage) {
    // Zero and negative damage are dropped as well as NaN, so this call cannot heal the tank.
    if (destroyed_ || !std::isfinite(damage) || !(damage > 0)) return;
    float hp = tankHp - damage;
    Trace("tank_damage", {{"damage", damage}, {"hp", hp}});
    if (mode_ == Mode::Online) {
        // By the time this returns UpdateHP has run here, so tankHp is the new value and
        // destroyed_ may be set, in which case the danger sign stays off.
        SendHP(hp);
        TankRider* rider = Rider();
        if (!destroyed_ && tankHp <= kDangerHp && rider && rider->IsLocal())
            if (GameOnThePadPanel* hud = Hud()) hud->SetDangerOn();
        return;
    }
    TankHp(hp);
    if (tankHp <= 0) return Destroy();
    if (tankHp <= kDangerHp)
        if (GameOnThePadPanel* hud = Hud()) hud->SetDangerOn();
}

void TankControlBase::Destroy() {
    if (destroyed_) return;
    // Set before the ejection, so damage that comes back to the tank from it cannot start a second
    // destruction.
    destroyed_ = true;
    auto& ctx = engine::Context::Current();
    TankRider* rider = Rider();
    GameOnThePadPanel* hud = Hud();
    bool ejected = false;
    if (mode_ == Mode::Offline) {
        if (rb) rb->SetVelocity({});
        realSpeed = tempSpeed = 0;
        // Leave does this after a delay through Wait; here the tank is going away, so the layers
        // are restored at once.
        engine::Physics::IgnoreLayerCollision(kPlayerLayer, kTankLayer, false);
        if (rider && drived) {
            engine::Transform& body = rider->Object().transform();
            SetDriveState(false);
            rider->SetInTank(false);
            if (playerPos) body.SetPosition(playerPos->position());
            // The player has to be out of the tank's hierarchy before the tank object is destroyed
            // below.
            body.SetParent(nullptr, true);
            body.SetLocalScale({kFootScale, kFootScale, kFootScale});
            rider->DriveOff();
            rider->TakeDamage(kEjectDamage, "Other");
            ejected = true;
        }
        if (hud) hud->SetDangerOff();
        Trace("tank_destroy", {{"ejected", ejected}});
        ctx.Destroy(gameObject());
        return;
    }
    // Only the driver's own client does the ejection, so the damage is dealt once and not once per
    // copy.
    if (rider && drived && rider->IsLocal()) {
        if (playerPos) rider->Object().transform().SetPosition(playerPos->position());
        rider->DriveOff();
        rider->TakeDamage(kEjectDamage, "Other");
        SetCameraTargets(rider->LookPos());
        if (hud) {
            hud->SetTankFireButtonOff();
            hud->SetDrivePanelOff();
            hud->SetplayerPanelOn();
            hud->SetDangerOff();
        }
        ejected = true;
        Trace("tank_leave",
              {{"player", rider->Name()}, {"why", "eject"}, {"pos", Point(transform().position())}});
    }
    // Each copy makes its own blast, whether or not it had a rider. The tank object stays for
    // UpdateHP to remove.
    if (!BombObj.empty()) ctx.Instantiate(BombObj, transform().position(), engine::Quaternion::identity());
    Trace("tank_destroy", {{"ejected", ejected}});
}

}  // namespace game
