// CharacterControl: boarding and riding cars, bikes and horses, fuelling, ragdoll and get-up.
//
// The receivers run on every copy (PhotonCharacterView's "SetCurrCar", "GetOffCar",
// "GetOnBike", "GetOffBike", "GetOnHorse", "GetOffHorse"); the waiting routines are started by
// the get-in and get-out animations or by the receivers.
//
// Choices (sound behaviour where the plain rules would lose state):
// - Car boarding finds the car and tests it before anything changes: no car of that name, a
//   car door reached from a horse or a bike, or a car another character rides changes nothing,
//   and the requesting copy clears currCar and curCarControl (the probe needs them empty to
//   board again later). A refused bike clears currBike and curBikeControl; a ridden horse
//   refuses a second rider the same way.
// - currentHorse is found by name at every mount and cleared at the dismount, so no copy
//   seats the rider on an earlier horse.
// - A vehicle destroyed during a boarding or leaving wait ends that routine; the character is
//   left on foot at the exit pose, remembered as values (the sit point's pose), not as a
//   reference into the destroyed vehicle.
//
// Trace (every copy), for horses (cars and bikes trace in TransportationBase):
// vehicle_enter {player, vehicle, vehicleType "horse"} at the mount, when the horse's _charCon
// is set; vehicle_exit {player, vehicle, vehicleType, pos} at the dismount, with the horse's
// position.
#include <cmath>

#include "engine/core/base/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/runtime/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/character/CharacterControl.h"
#include "game/character/PhotonCharacterView.h"
#include "game/character/camera/HandPlacement.h"
#include "game/character/camera/MouseOrbitImproved.h"
#include "game/character/glider/TransportationManager.h"
#include "game/character/vehicles/BikeControl.h"
#include "game/character/vehicles/CarControll.h"
#include "game/character/vehicles/HorseControl.h"
#include "game/character/vehicles/Jerrycan.h"
#include "game/ui/hud/GameOnThePadPanel.h"

namespace game {

namespace {

// GetInCar holds the rider at the door for this long before seating them, and GetOutCar waits as
// long before it gives control back.
constexpr float kCarWait = 4.5f;
// Shared by the bike and horse routines, for getting on as well as getting off.
constexpr float kMountWait = 1.6f;

// A named child point of the vehicle (the templates put them right below its root), or null.
engine::Transform* ChildPoint(engine::GameObject* vehicle, std::string_view name) {
    return vehicle ? vehicle->transform().Find(name) : nullptr;
}

void TakePose(engine::Transform& who, const engine::Transform& point) {
    who.SetPositionAndRotation(point.position(), point.rotation());
}

GameOnThePadPanel* Hud() {
    return GameOnThePadPanel::Instance().Get();
}

}  // namespace

// Looked up afresh at each call, so a routine that resumes after a wait gets null when the horse
// has gone or the ride has been cleared.
HorseControl* CharacterControl::CurrentHorseControl() const {
    return currentHorse ? currentHorse->GetComponent<HorseControl>() : nullptr;
}

// --- Probes and gates ------------------------------------------------------------------------------

void CharacterControl::TakeCar(engine::GameObject& car) {
    // Only notes the car; nothing about the character changes yet. InCarAction prefers this
    // reference to a search by name.
    currCar = engine::Ref<engine::GameObject>(&car);
    curCarControl = engine::Ref<CarControll>(car.GetComponent<CarControll>());
}

void CharacterControl::TakeBike(engine::GameObject& bike) {
    currBike = engine::Ref<engine::GameObject>(&bike);
    curBikeControl = engine::Ref<BikeControl>(bike.GetComponent<BikeControl>());
}

bool CharacterControl::CanGetOffCar() const {
    // driving becomes true only at the end of GetInCar, so a rider still at the door cannot get
    // off. A speed of 1.0 passes and 1.1 does not.
    return driving && curCarControl && curCarControl->realSpeed <= 1.0f;
}

bool CharacterControl::CanGetOffBike() const {
    // handIk is switched on as the last stage of getOnBike, so asking for it here means that the
    // mount has finished.
    return currBike && curBikeControl && handScrpt && handScrpt->handIk && curBikeControl->realSpeed <= 1.0f;
}

// --- Car -------------------------------------------------------------------------------------------

void CharacterControl::InCarAction(const std::string& CarName) {
    TransportationManager* registry = TransportationManager::_Instance().Get();
    // A car noted by TakeCar is used whatever CarName says; the name serves copies that have not
    // noted one.
    engine::GameObject* car = currCar ? currCar.Get() : nullptr;
    if (!car && registry) car = TransportationManager::Find(registry->carList, CarName);
    CarControll* control = car ? car->GetComponent<CarControll>() : nullptr;
    bool mounted = _getOnHorse || _ridingHorse || _getOnBike || currBike;
    // A car whose rider is this very character does not count as taken.
    bool takenByOther = control && control->m_Player && control->m_Player.Get() != this;
    if (!control || mounted || takenByOther || control->Exploded()) {
        currCar = {};
        curCarControl = {};
        return;
    }
    currCar = engine::Ref<engine::GameObject>(car);
    curCarControl = engine::Ref<CarControll>(control);
    // The car has the last word. So far only the two references have changed, so emptying them
    // undoes the attempt.
    if (!control->GetInCar(*this)) {
        currCar = {};
        curCarControl = {};
        return;
    }
    if (headCollider) headCollider->SetEnabled(false);
    // With a jerrycan in hand the same action fuels the car instead of boarding it: the character
    // is put at the fuel point and _getInCar stays false. finishFuelling gives rotation back.
    if (holdingJerry) {
        SetAnimatorBool("Fueling", true);
        canRotate = false;
        if (engine::Transform* fuel = ChildPoint(car, "fuelPoint")) TakePose(transform(), *fuel);
        return;
    }
    // canRotate also serves as a busy mark. GetInCar and fuelling set it to false, so a request
    // that arrives during either does not start boarding again.
    if (_charCtrl && _charCtrl->enabled() && canRotate) {
        _getInCar = true;
        SetGetInCar(true);
    }
}

engine::Routine CharacterControl::GetInCar() {
    // Only the owning copy sends this, otherwise each copy that runs the routine would send it
    // too.
    if (_photonChar && _photonChar->IsMine()) _photonChar->PUNHideAllWeapon();
    if (_charCtrl) _charCtrl->SetEnabled(false);
    canRotate = false;
    if (_animator) _animator->SetTrigger("StopAll");
    co_await engine::Wait::Seconds(0.1f);
    // The car is read again after each wait, because it may have been destroyed meanwhile. In that
    // case EndRide puts the character back on foot.
    engine::GameObject* car = currCar.Get();
    if (!car || !curCarControl) co_return EndRide();
    if (engine::Transform* cam = ChildPoint(car, "carCamPoint"))
        carCamPoint = engine::Ref<engine::GameObject>(&cam->gameObject());
    curCarControl->SetDoorStatus(true);
    if (engine::Transform* sit = ChildPoint(car, "sitPoint")) {
        // Attached to the car during the wait, so the rider moves along if the car rolls.
        transform().SetParent(sit, true);
        TakePose(transform(), *sit);
    }
    co_await engine::Wait::Seconds(kCarWait);
    car = currCar.Get();
    if (!car || !curCarControl) co_return EndRide();
    // Set only now that the wait is over and the car is known to exist still.
    driving = true;
    curCarControl->SetDoorStatus(false);
    if (engine::Transform* seat = ChildPoint(car, "seat")) {
        transform().SetParent(seat, true);
        TakePose(transform(), *seat);
    }
}

void CharacterControl::OffCarAction() {
    // Only the state flags change here. currCar and curCarControl stay set, because GetOutCar
    // needs them for the exit pose and the door.
    driving = false;
    _getInCar = false;
    SetGetInCar(false);
    _getInLowCar = false;
    SetGetInLowCar(false);
}

engine::Routine CharacterControl::GetOutCar() {
    // Root motion is off while this routine places the character and comes back on in its last
    // line.
    if (_animator) _animator->applyRootMotion = false;
    engine::GameObject* car = currCar.Get();
    engine::Transform* sit = ChildPoint(car, "sitPoint");
    // The exit pose is remembered as values: the car may be gone by the end of the wait.
    engine::Vector3 exitPos = sit ? sit->position() : transform().position();
    engine::Quaternion exitRot = sit ? sit->rotation() : transform().rotation();
    carCamPoint = {};
    // A local reference, so the door of this car can be closed after the wait even if
    // curCarControl has changed by then.
    engine::Ref<CarControll> control = curCarControl;
    if (control) {
        control->SetDoorStatus(true);
        control->GetOffCar();
    }
    currCar = {};
    // Detached before the wait, so the character no longer moves with the car and does not depend
    // on it still being there afterwards.
    transform().SetParent(nullptr, true);
    co_await engine::Wait::Seconds(kCarWait);
    if (headCollider) headCollider->SetEnabled(true);
    canRotate = true;
    driving = false;
    if (control) control->SetDoorStatus(false);
    curCarControl = {};
    transform().SetPositionAndRotation(exitPos, exitRot);
    if (usingRifle && _animator) _animator->SetLayerWeight(1, 1.0f);
    // Enabled only after the pose is set, so the controller starts from the exit point instead of
    // being moved while active.
    if (_charCtrl) _charCtrl->SetEnabled(true);
    if (_animator) _animator->applyRootMotion = true;
}

void CharacterControl::openCarDoorSound() {
    if (m_AudioSource) m_AudioSource->PlayOneShot(openCarDoor);
}

void CharacterControl::closeCarDoorSound() {
    if (m_AudioSource) m_AudioSource->PlayOneShot(closeCarDoor);
}

// --- Bike ------------------------------------------------------------------------------------------

void CharacterControl::OnBikeAction(const std::string& BikeName) {
    TransportationManager* registry = TransportationManager::_Instance().Get();
    engine::GameObject* bike = currBike ? currBike.Get() : nullptr;
    if (!bike && registry) bike = TransportationManager::Find(registry->bikeList, BikeName);
    BikeControl* control = bike ? bike->GetComponent<BikeControl>() : nullptr;
    bool mounted = _getOnHorse || _ridingHorse || driving || _getInCar;
    if (!control || control->drived || mounted || control->Exploded()) {
        currBike = {};
        curBikeControl = {};
        return;
    }
    currBike = engine::Ref<engine::GameObject>(bike);
    curBikeControl = engine::Ref<BikeControl>(control);
    if (!control->GetOnBike(*this)) {
        currBike = {};
        curBikeControl = {};
        return;
    }
    if (headCollider) headCollider->SetEnabled(false);
    _getOnBike = true;
    SetOnBike(true);
    // The name is what StopRoutine looks for in OffBikeAction and EndRide, so the strings must
    // stay the same in all these places.
    StartRoutine(getOnBike(), "getOnBike");
}

engine::Routine CharacterControl::getOnBike() {
    if (_photonChar && _photonChar->IsMine()) _photonChar->PUNHideAllWeapon();
    // Turned off before the rider is placed on the bike, so the two do not collide; getOffBike or
    // EndRide turns it on again.
    TurnOffCollider();
    if (_animator) _animator->SetTrigger("StopAll");
    if (curBikeControl) curBikeControl->PlaySound();
    co_await engine::Wait::Seconds(0.1f);
    engine::GameObject* bike = currBike.Get();
    if (!bike) co_return EndRide();
    if (engine::Transform* sit = ChildPoint(bike, "sitPoint")) {
        TakePose(transform(), *sit);
        transform().SetParent(sit, true);
    }
    co_await engine::Wait::Seconds(kMountWait);
    bike = currBike.Get();
    if (!bike || !curBikeControl) co_return EndRide();
    // The rider moves from the sit point to the bike itself and then takes the riding pose, so
    // from here on they follow the whole bike.
    transform().SetParent(&bike->transform(), true);
    if (engine::Transform* sitting = ChildPoint(bike, "sittingPoint")) TakePose(transform(), *sitting);
    if (handScrpt) {
        // Reached only after both waits, so a mount that is stopped early never ties the hands to
        // the handlebar.
        handScrpt->handIk = true;
        handScrpt->LeftHandPos = curBikeControl->LeftHandPos;
        handScrpt->RightHandPos = curBikeControl->RighthandPos;
    }
}

void CharacterControl::OffBikeAction() {
    if (headCollider) headCollider->SetEnabled(true);
    _getOnBike = false;
    SetOnBike(false);
    // The bike is told while curBikeControl is still set. The references last until the end of
    // getOffBike, which reads the sit point through currBike.
    if (curBikeControl) curBikeControl->GetOffBike();
    // A mount still in its wait must be stopped first, or it would resume and seat the rider again
    // in the middle of getting off.
    StopRoutine("getOnBike");
    StartRoutine(getOffBike(), "getOffBike");
}

engine::Routine CharacterControl::getOffBike() {
    if (handScrpt) handScrpt->handIk = false;
    engine::Transform* sit = ChildPoint(currBike.Get(), "sitPoint");
    engine::Vector3 exitPos = sit ? sit->position() : transform().position();
    engine::Quaternion exitRot = sit ? sit->rotation() : transform().rotation();
    co_await engine::Wait::Seconds(kMountWait);
    // The sit point is read a second time because the bike may have rolled during the wait. If the
    // bike has gone, the values read before the wait are used.
    if ((sit = ChildPoint(currBike.Get(), "sitPoint"))) {
        exitPos = sit->position();
        exitRot = sit->rotation();
    }
    transform().SetParent(nullptr, true);
    float step = 10.0f * engine::Time::deltaTime();
    transform().SetPosition(engine::Vector3::Slerp(transform().position(), exitPos, step));
    transform().SetRotation(engine::Quaternion::Slerp(transform().rotation(), exitRot, step));
    currBike = {};
    curBikeControl = {};
    TurnOnCollider();
}

// --- Horse -----------------------------------------------------------------------------------------

void CharacterControl::OnHorseAction(const std::string& HorseName) {
    TransportationManager* registry = TransportationManager::_Instance().Get();
    engine::GameObject* horse =
        registry ? TransportationManager::Find(registry->horseList, HorseName) : nullptr;
    HorseControl* control = horse ? horse->GetComponent<HorseControl>() : nullptr;
    bool mounted = driving || _getInCar || _getOnBike || currBike;
    bool takenByOther = control && control->_charCon && control->_charCon.Get() != this;
    if (!control || mounted || takenByOther || _getOnHorse) {
        // A repeated request from a character already on a horse is refused too, but it must not
        // wipe the reference to the horse being ridden.
        if (!_getOnHorse) currentHorse = {};
        return;
    }
    currentHorse = engine::Ref<engine::GameObject>(horse);
    if (headCollider) headCollider->SetEnabled(false);
    _getOnHorse = true;
    SetOnHorse(true);
    // Claimed at once so that no other rider can take the same horse during the mount.
    control->_charCon = engine::Ref<CharacterControl>(this);
    if (engine::Transform* mount = ChildPoint(horse, "horseMountPoint")) {
        // Kept for the way down: getOffHorse takes its exit pose from this point.
        mountPoint = engine::Ref<engine::Transform>(mount);
        TakePose(transform(), *mount);
    }
    StartRoutine(getOnHorse(), "getOnHorse");
    // The HUD belongs to the player at this screen, so only the owning copy changes it.
    // OffHorseAction sets these three parts back.
    if (_photonChar && _photonChar->IsMine())
        if (GameOnThePadPanel* hud = Hud()) {
            hud->SetAimOff();
            hud->SetDrivePanelOn();
            hud->SetplayerPanelOff();
        }
    auto& ctx = engine::Context::Current();
    if (ctx.Trace().Enabled())
        ctx.Trace().Emit("vehicle_enter",
                         {{"player", playerName}, {"vehicle", horse->name()}, {"vehicleType", "horse"}});
}

engine::Routine CharacterControl::getOnHorse() {
    TurnOffCollider();
    if (_animator) _animator->SetTrigger("StopAll");
    if (usingRifle && _animator) _animator->SetLayerWeight(1, 1.0f);
    co_await engine::Wait::Seconds(kMountWait);
    HorseControl* horse = CurrentHorseControl();
    // The horse may be gone or the rider may have got off during the wait; nothing has been handed
    // over yet, so the routine can simply stop.
    if (!horse || !_getOnHorse) co_return;
    _ridingHorse = true;
    // The horse was claimed when the mount began but obeys the rider only from here on.
    horse->canControll = true;
    horse->_charCon = engine::Ref<CharacterControl>(this);
    SetCameraHorse(horse);
    if (horse->m_AudioSource) horse->m_AudioSource->volume = engine::PlayerPrefs::GetFloat("Volume", 0);
    if (horse->backBone) {
        // Attached to the back bone so that the rider follows the horse's movement, 0.25 below the
        // bone in world height. The saddle, when there is one, gives the direction instead of the
        // bone.
        transform().SetParent(&horse->backBone->transform(), true);
        transform().SetPosition(horse->backBone->transform().position() - engine::Vector3{0, 0.25f, 0});
    }
    if (horse->horseSaddle) transform().SetRotation(horse->horseSaddle->transform().rotation());
}

void CharacterControl::OffHorseAction() {
    HorseControl* horse = CurrentHorseControl();
    if (headCollider) headCollider->SetEnabled(true);
    _getOnHorse = false;
    SetOnHorse(false);
    // Control ends at once, but the claim in _charCon stays until getOffHorse has waited, so
    // nobody else can mount while this rider is climbing down.
    if (horse) horse->canControll = false;
    SetCameraHorse(nullptr);
    transform().SetParent(nullptr, true);
    if (_photonChar && _photonChar->IsMine())
        if (GameOnThePadPanel* hud = Hud()) {
            hud->SetAimOn();
            hud->SetDangerOff();
            hud->SetDrivePanelOff();
            hud->SetplayerPanelOn();
        }
    auto& ctx = engine::Context::Current();
    if (ctx.Trace().Enabled() && currentHorse) {
        engine::Vector3 p = currentHorse->transform().position();
        ctx.Trace().Emit("vehicle_exit", {{"player", playerName},
                                          {"vehicle", currentHorse->name()},
                                          {"vehicleType", "horse"},
                                          {"pos", nlohmann::json::array({p.x, p.y, p.z})}});
    }
    // As with the bike, a pending mount would otherwise complete after the dismount and take
    // control again.
    StopRoutine("getOnHorse");
    StartRoutine(getOffHorse(), "getOffHorse");
}

engine::Routine CharacterControl::getOffHorse() {
    // Read before the wait as a fallback and again after it, since the horse may move or disappear
    // in between.
    engine::Vector3 exitPos = mountPoint ? mountPoint->position() : transform().position();
    engine::Quaternion exitRot = mountPoint ? mountPoint->rotation() : transform().rotation();
    co_await engine::Wait::Seconds(kMountWait);
    _ridingHorse = false;
    if (HorseControl* horse = CurrentHorseControl())
        if (horse->_charCon.Get() == this) horse->_charCon = {};
    if (mountPoint) {
        exitPos = mountPoint->position();
        exitRot = mountPoint->rotation();
    }
    float step = 10.0f * engine::Time::deltaTime();
    transform().SetPosition(engine::Vector3::Slerp(transform().position(), exitPos, step));
    transform().SetRotation(engine::Quaternion::Slerp(transform().rotation(), exitRot, step));
    // Cleared after the release above, which finds the horse through this reference.
    currentHorse = {};
    TurnOnCollider();
}

void CharacterControl::SetCameraHorse(HorseControl* horse) {
    MouseOrbitImproved* camera = _camControl.Get();
    if (!camera) return;
    camera->_horseCon = engine::Ref<HorseControl>(horse);
    // With a horse set, the camera's own control is off; passing null gives it back.
    camera->canControl = horse == nullptr;
}

// --- Ending a ride at once -------------------------------------------------------------------------

void CharacterControl::EndRide() {
    // Waiting routines are stopped before anything is reset, because one that resumed later would
    // seat the character again.
    StopRoutine("getOnBike");
    StopRoutine("getOffBike");
    StopRoutine("getOnHorse");
    for (const char* r : {"GetInCar", "GetOutCar"}) StopRoutine(r);
    // The vehicle is released only if this character is its rider, and before the references below
    // are emptied.
    if (curCarControl && curCarControl->m_Player.Get() == this) curCarControl->GetOffTransportation();
    if (curBikeControl && curBikeControl->m_Player.Get() == this) curBikeControl->GetOffTransportation();
    transform().SetParent(nullptr, true);
    if (handScrpt) handScrpt->handIk = false;
    // These resets set fixed values and do not ask how far the boarding got, so they suit a wait
    // cut short at the door as well as a finished ride.
    driving = false;
    _getInCar = false;
    SetGetInCar(false);
    _getInLowCar = false;
    SetGetInLowCar(false);
    _getOnBike = false;
    SetOnBike(false);
    currCar = {};
    curCarControl = {};
    currBike = {};
    curBikeControl = {};
    carCamPoint = {};
    canRotate = true;
    if (headCollider) headCollider->SetEnabled(true);
    TurnOnCollider();
    if (_animator) _animator->applyRootMotion = true;
    if (_photonChar && _photonChar->IsMine())
        if (GameOnThePadPanel* hud = Hud()) {
            hud->SetDangerOff();
            hud->SetDrivePanelOff();
            hud->SetplayerPanelOn();
            hud->SetAimOn();
        }
}

// --- Knock-down and get-up -------------------------------------------------------------------------

void CharacterControl::TurnToRagdoll(float CurrentSpeed) {
    transform().SetParent(nullptr, true);
    if (handScrpt) handScrpt->handIk = false;
    if (curBikeControl) curBikeControl->GetOffBike();
    _getOnBike = false;
    SetOnBike(false);
    // With the animator on, the animation would fight the physics for the bones. GetUp also reads
    // this off state as the sign of a knock-down.
    if (_animator) _animator->SetEnabled(false);
    TurnOffCollider();
    // Each body gets the same push along the facing direction: a speed of 10 gives a force of 200.
    engine::Vector3 force = transform().forward() * CurrentSpeed * 20.0f;
    for (auto& c : ragDallColliders)
        if (c) c->SetEnabled(true);
    for (auto& body : rigidBodies)
        if (body) {
            // A kinematic body ignores forces, so this must come before AddForce.
            body->isKinematic = false;
            body->AddForce(force);
        }
    if (_photonChar) {
        // The first collider and the first body stand for the whole set in what is sent; an empty
        // list sends false.
        _photonChar->PUNUpdateCollider(!ragDallColliders.empty() && ragDallColliders[0] &&
                                       ragDallColliders[0]->enabled());
        _photonChar->PUNUpdateRigidbody(!rigidBodies.empty() && rigidBodies[0] &&
                                        rigidBodies[0]->isKinematic);
        _photonChar->PUNUpdateForce(force);
    }
    currBike = {};
    curBikeControl = {};
    StartRoutine(GetUp(), "GetUp");
}

engine::Routine CharacterControl::GetUp() {
    co_await engine::Wait::Seconds(2.5f);
    if (_animator && !_animator->enabled() && PLayerSpine) {
        engine::Transform& spine = PLayerSpine->transform();
        // Something within 1 unit along the spine's up direction counts as lying face down. If the
        // animator is already on again, faceDown keeps its earlier value.
        faceDown = engine::Physics::Raycast(spine.position(), spine.up(), 1.0f);
    }
    if (PLayerSpine) {
        engine::Transform& spine = PLayerSpine->transform();
        // The character is moved to where the body came to rest, 0.2 below the spine. Only the
        // spine's yaw is used, turned by 90 degrees (30 becomes 120), so the character stands
        // upright however the body lay.
        transform().SetPosition(spine.position() - engine::Vector3{0, 0.2f, 0});
        transform().SetRotation(engine::Quaternion::Euler({0, spine.eulerAngles().y + 90.0f, 0}));
    }
    if (_animator) {
        _animator->SetTrigger(faceDown ? "GetUpFaceDown" : "GetUpFaceUp");
        _animator->SetEnabled(true);
    }
    // The ragdoll parts stay active while the get-up animation plays, so normal collision returns
    // 4.5 seconds after the fall.
    co_await engine::Wait::Seconds(2.0f);
    TurnOnCollider();
    for (auto& c : ragDallColliders)
        if (c) c->SetEnabled(false);
    // Kinematic again, so physics no longer moves the bones and the animator can.
    for (auto& body : rigidBodies)
        if (body) body->isKinematic = true;
    if (_photonChar) {
        _photonChar->PUNUpdateCollider(!ragDallColliders.empty() && ragDallColliders[0] &&
                                       ragDallColliders[0]->enabled());
        _photonChar->PUNUpdateRigidbody(!rigidBodies.empty() && rigidBodies[0] &&
                                        rigidBodies[0]->isKinematic);
    }
}

// --- Fuelling --------------------------------------------------------------------------------------

void CharacterControl::jerrycanPick() {
    // Cleared before the test for a can, so the flag does not stay set when there is none.
    SetAnimatorBool("PickJerry", false);
    if (!curJerrycan) return;
    // Physics and collision go off so that the can follows the hand; finishFuelling turns both on
    // again.
    if (auto* body = curJerrycan->GetComponent<engine::Rigidbody>()) body->isKinematic = true;
    if (auto* box = curJerrycan->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    if (jerrycanPosition) {
        curJerrycan->transform().SetParent(&jerrycanPosition->transform(), true);
        TakePose(curJerrycan->transform(), jerrycanPosition->transform());
    }
    // From now on InCarAction fuels a car instead of boarding it.
    holdingJerry = true;
}

void CharacterControl::PouringGasSound() {
    if (!curJerrycan) return;
    auto& ctx = engine::Context::Current();
    // Each call makes its own sound object on the can and removes it after the length of the clip,
    // so a second pour does not cut off the first.
    engine::GameObject& audio = ctx.CreateGameObject("Audio", &curJerrycan->transform());
    audio.transform().SetPosition(curJerrycan->transform().position());
    auto& source = audio.AddComponent<engine::AudioSource>();
    source.volume = 1.0f;
    source.clip = poringGasSound;
    source.Play();
    ctx.Destroy(audio, poringGasSound.length);
}

void CharacterControl::finishFuelling() {
    // The flag and the rotation are released before the can is looked at, so the character is not
    // left locked when the can has gone.
    SetAnimatorBool("Fueling", false);
    canRotate = true;
    if (curJerrycan) {
        // The can is marked empty and then let go where it is, with its physics back on so that it
        // can fall.
        if (auto* can = curJerrycan->GetComponent<Jerrycan>()) can->hasGas = false;
        curJerrycan->transform().SetParent(nullptr, true);
        if (auto* body = curJerrycan->GetComponent<engine::Rigidbody>()) body->isKinematic = false;
        if (auto* box = curJerrycan->GetComponent<engine::BoxCollider>()) box->SetEnabled(true);
    }
    if (_animator) _animator->SetTrigger("SGSReload");
    // The next car action boards again instead of fuelling.
    holdingJerry = false;
}

}  // namespace game
