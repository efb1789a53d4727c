/*
 * Runs the character's orbit view in two stages. Update picks the look point and the distance
 * limits, and LateUpdate then turns input and recoil into yaw x and pitch y, settles the distance
 * and places the camera. Pose is always rebuilt from x, y and distance, so a lasting change to the
 * view has to go through those fields. While canControl is off both stages skip this work and the
 * camera can only copy the horse's camPoint.
 */
#include "game/character/camera/MouseOrbitImproved.h"

#include <algorithm>

#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/runtime/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/character/CharacterControl.h"
#include "game/character/PhotonCharacterView.h"
#include "game/character/glider/FlightScript.h"
#include "game/character/vehicles/HorseControl.h"

namespace game {

// Folds once by 720 and then clamps, so 750 becomes 30 before the limits apply, while 400 is not
// folded and ends at max when the limits are -20 and 80.
float MouseOrbitImproved::ClampAngle(float angle, float min, float max) {
    if (angle < -720.0f) angle += 720.0f;
    if (angle > 720.0f) angle -= 720.0f;
    return engine::Mathf::Clamp(angle, min, max);
}

void MouseOrbitImproved::Awake() {
    objPlayer = transform().parent();
    ptrCharacterControl = objPlayer ? objPlayer->gameObject().GetComponent<CharacterControl>() : nullptr;
    // The character reaches its camera through this field from its own set-up on.
    if (CharacterControl* c = ptrCharacterControl.Get())
        if (!c->_camControl) c->_camControl = this;
}

void MouseOrbitImproved::Start() {
    // Repeats the lookup when no parent was found at creation, for a camera attached to its
    // character afterwards.
    if (!objPlayer) Awake();
    _Cam = GetComponent<engine::Camera>();
    engine::Vector3 e = transform().localEulerAngles();
    // Yaw is the Euler y and pitch the Euler x, so the orbit continues from the orientation the
    // object already has.
    x = e.y;
    y = e.x;
    const std::string& scene = engine::Context::Current().ActiveScene().name;
    inWaitScene_ = scene == "WaitScene" || scene == "WaitScene_Offline";
    ignore_.clear();
    // The root object is what the wall test is told to ignore; without a parent the list stays
    // empty.
    if (objPlayer) ignore_.push_back(&objPlayer->root()->gameObject());
    // Another player's copy of the character never shows its camera.
    if (CharacterControl* c = ptrCharacterControl.Get())
        if (c->_photonChar && !c->_photonChar->IsMine()) {
            if (_Cam) _Cam->SetEnabled(false);
            SetEnabled(false);
        }
}

void MouseOrbitImproved::Update() {
    if (!canControl) return;
    // Chosen anew each frame, so entering or leaving a car switches the look point without any
    // call from the car.
    CharacterControl* c = ptrCharacterControl.Get();
    if (c && c->driving && c->carCamPoint)
        target = &c->carCamPoint->transform();
    else
        target = PlayerCamTarget;
    if (c) {
        const CharacterControl::WeaponInfo& w = c->currentWeapon;
        // A type 5 weapon counts as scoped only while its AimPoint object is active, so the same
        // rifle can give 0 or 2 from one frame to the next.
        bool scoped = w.weaponType == 2 || (w.weaponType == 5 && w.AimPoint && w.AimPoint->activeSelf());
        distanceMin = scoped ? 0.0f : 2.0f;
    }
    if (inWaitScene_) {
        distanceMax = 2.9f;
        distance = std::min(distance, distanceMax);
    }
}

// Eases distance toward the gap between the last wall hit and the camera. With distance 5,
// tempDist 3 and a frame of 0.02 s the factor is 0.2, giving 4.6. A frame without a hit keeps the
// old wallHitPos, so easing goes on toward that point.
void MouseOrbitImproved::AvoidCollisions() {
    if (!target || !camOrigin) return;
    engine::RaycastHit hit;
    if (engine::Physics::Linecast(target->position() + engine::Vector3::up(), camOrigin->position(), hit,
                                  ignore_))
        wallHitPos = hit.point;
    tempDist = std::min(engine::Vector3::Distance(wallHitPos, transform().position()), distanceMax);
    distance = engine::Mathf::Lerp(distance, tempDist, engine::Time::deltaTime() * 10.0f);
}

void MouseOrbitImproved::LateUpdate() {
    if (!canControl) {
        if (_horseCon && _horseCon->camPoint)
            transform().SetPositionAndRotation(_horseCon->camPoint->position(),
                                               _horseCon->camPoint->rotation());
        // Returning before the input is read leaves aiming, x and y as they were, so the orbit
        // resumes from its old angles after the ride.
        return;
    }
    if (!target) return;
    using engine::Input;
    if (Input::GetButtonDown("Aim")) aiming = !aiming;
    if (Input::GetButton("LookAround"))
        LookAroundSpeed = 3.0f;
    else if (Input::GetButtonUp("LookAround"))
        LookAroundSpeed = 1.0f;

    if (aiming)
        distance = distanceMin;
    else
        AvoidCollisions();

    bool wide = _Cam && _Cam->fieldOfView == 50.0f;
    float g = wide ? 0.005f : 0.001f;
    float h = wide ? 0.002f : 0.0004f;
    x += Input::GetAxis("TouchHorizontal") * xSpeed * g * LookAroundSpeed;
    y -= Input::GetAxis("TouchVertical") * ySpeed * h * LookAroundSpeed;

    CharacterControl* c = ptrCharacterControl.Get();
    if (c) {
        engine::RandomGenerator& random = engine::Context::Current().Random();
        const CharacterControl::WeaponInfo& weapon = c->currentWeapon;
        float w = weapon.weaponKickBack;
        // The kick is added per frame, not scaled by frame time. With w = 1 and kickback 2, aiming
        // lowers y by 1.0 to 1.8 a frame; a lower y tilts the view up.
        if (c->shooting) {
            float r = random.RangeFloat(-0.3f, 0.1f);
            y -= kickback * (r + (aiming ? 0.8f * w : w));
            x -= random.RangeFloat(-(w * kickback), w * kickback);
        }
        // The distance for this frame was settled above, so the camera starts to leave the scope
        // view on the next frame.
        if (Input::GetButtonDown("Fire") && weapon.weaponType == 2) aiming = false;
        if (Input::GetButtonUp("Fire") && (weapon.totalAmmo > 0 || weapon.magazine > 0)) {
            float r = random.RangeFloat(-0.3f, 0.1f);
            y += kickback * (w + r);
        }
    }

    // Clamped after look and recoil are both added, so neither can push the pitch past its limits.
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    // With the default limits and a wall yaw of 90, x is held between 60 and 140.
    if (c && c->atWall) x = ClampAngle(x, xMinLimit + c->currentWallAngleY, xMaxLimit + c->currentWallAngleY);

    engine::Quaternion rotation = engine::Quaternion::Euler(y, x, 0.0f);
    transform().SetRotation(rotation);
    // The offset points backward along the view, so the look point stays in the centre; at
    // distance 0 the camera sits exactly on it.
    transform().SetPosition(target->position() + rotation * engine::Vector3{0.0f, 0.0f, -distance});
}

void RegisterMouseOrbitImproved(engine::TypeRegistry& reg) {
    reg.Component<MouseOrbitImproved>("MouseOrbitImproved")
        .Field("PlayerCamTarget", &MouseOrbitImproved::PlayerCamTarget)
        .Field("camOrigin", &MouseOrbitImproved::camOrigin)
        .Field("distance", &MouseOrbitImproved::distance)
        .Field("xSpeed", &MouseOrbitImproved::xSpeed)
        .Field("ySpeed", &MouseOrbitImproved::ySpeed)
        .Field("yMinLimit", &MouseOrbitImproved::yMinLimit)
        .Field("yMaxLimit", &MouseOrbitImproved::yMaxLimit)
        .Field("xMinLimit", &MouseOrbitImproved::xMinLimit)
        .Field("xMaxLimit", &MouseOrbitImproved::xMaxLimit)
        .Field("distanceMin", &MouseOrbitImproved::distanceMin)
        .Field("distanceMax", &MouseOrbitImproved::distanceMax)
        .Field("kickback", &MouseOrbitImproved::kickback);
}

}  // namespace game
