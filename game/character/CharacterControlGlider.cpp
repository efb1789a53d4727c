// CharacterControl: glider and parachute, and the steps the character asks of the orbit
// camera, the fog follower, the map line and the safe area.
//
// Falling device, on every copy (the receiver of "SetFallingDevice"):
//   - glider: head collider off; the glider named on the wire is looked up in the registry
//     (only compared, never created), a broken one is not mounted; then the seating: "StopAll",
//     the local copy attaches itself as the rider, the camera takes the glider, the movement
//     collider goes off, the character sits at "sitPoint" as its child, hands on the bar;
//   - parachute: only the skin call, sent by the owner's copy ("Parachute" skin, shown).
// Getting off (GetOffGlider on every copy): flags cleared, head and movement colliders on, the
// local copy releases the glider, the character is unparented and stands upright at the
// glider's position (not at the seat 1.6 m under it, which after a crash into the ground lies
// below the surface), hands free.
// Skins: "SetGliderMets" skins the mesh of the glider the character sits on (its second
// child); "SetParachuteMets" shows or hides the parachute with the chosen skin.
//
// Choices (mended forms):
// - A parachute drop (UseGlider false) runs only the skin step: the glider lookup with an empty
//   name would otherwise stop the call before the parachute is ever shown.
// - "SetGliderMets" on a copy that is not seated changes no mesh (the second child of the
//   root would be a part of the character itself there).
// - Skin indices outside their arrays, negative ones included, change nothing.
#include "game/character/CharacterControl.h"

#include <optional>

#include "engine/anim/Animator.h"
#include "engine/core/base/Log.h"
#include "engine/core/runtime/Context.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "game/character/PhotonCharacterView.h"
#include "game/character/camera/HandPlacement.h"
#include "game/character/camera/MapLine.h"
#include "game/character/camera/MouseOrbitImproved.h"
#include "game/character/glider/FlightScript.h"
#include "game/character/glider/TransportationManager.h"
#include "game/flow/circle/SafeArea.h"
#include "game/flow/circle/WuXiaoControl.h"
#include "game/flow/profile/PrefKeys.h"

namespace game {

namespace {
// The local player's own copy (offline: the only one).
bool IsLocal(const CharacterControl& c) {
    return c._photonChar ? c._photonChar->IsMine() : PhotonCharacterView::IsOffline();
}
}  // namespace

void CharacterControl::SetFallingDevice(bool UseGlider, const std::string& GliderName) {
    if (!UseGlider) {
        if (IsLocal(*this) && _photonChar)
            _photonChar->PUNSetParachuteMatAndStatus(engine::PlayerPrefs::GetInt(PrefKeys::Parachute, 0),
                                                     true);
        return;
    }
    if (headCollider) headCollider->SetEnabled(false);
    if (!currGlide) {
        TransportationManager* registry = TransportationManager::_Instance().Get();
        engine::GameObject* found =
            registry ? TransportationManager::Find(registry->gliderList, GliderName) : nullptr;
        if (!found) {
            engine::LogWarning("CharacterControl.SetFallingDevice: no glider of that name is listed");
            return;
        }
        currGlide = found;
    }
    MountGlider(*currGlide, true);
}

bool CharacterControl::MountGlider(engine::GameObject& glider, bool pinHands) {
    FlightScript* flight = glider.GetComponent<FlightScript>();
    if (!flight || flight->gliderBroken) return false;
    currGlide = &glider;
    if (_animator) _animator->SetTrigger("StopAll");
    if (IsLocal(*this)) flight->OnGetPlayer(&gameObject());
    if (_camControl) _camControl->_gliderCon = flight;
    TurnOffCollider();
    if (engine::Transform* seat = glider.transform().Find("sitPoint")) {
        transform().SetPositionAndRotation(seat->position(), seat->rotation());
        transform().SetParent(seat);
    }
    if (pinHands && handScrpt) {
        handScrpt->LeftHandPos = flight->leftHandPos;
        handScrpt->RightHandPos = flight->rightHandPos;
        handScrpt->handIk = true;
    }
    _glider = true;
    gliding = true;
    return true;
}

void CharacterControl::GetOfGlider() {
    if (_glider) {
        _glider = false;
        if (_animator) _animator->SetBool("Glider", false);
    }
    if (headCollider) headCollider->SetEnabled(true);
    gliding = false;
    // The rider stands up where the glider was: the seat hangs 1.6 m under the glider's body,
    // so after a crash into the ground it is under the surface.
    std::optional<engine::Vector3> standAt;
    if (currGlide && transform().parent()) standAt = currGlide->transform().position();
    if (IsLocal(*this) && currGlide)
        if (FlightScript* flight = currGlide->GetComponent<FlightScript>()) flight->OnGetPlayer(nullptr);
    currGlide.Reset();
    if (_camControl) _camControl->_gliderCon.Reset();
    transform().SetParent(nullptr);
    if (standAt) {
        const engine::Vector3 f = transform().forward();
        const engine::Quaternion upright = engine::Vector3{f.x, 0, f.z}.SqrMagnitude() > 1e-8f
                                               ? engine::Quaternion::LookRotation({f.x, 0, f.z})
                                               : transform().rotation();
        transform().SetPositionAndRotation(*standAt, upright);
    }
    if (_charCtrl) _charCtrl->SetEnabled(true);
    if (handScrpt) {
        handScrpt->LeftHandPos.Reset();
        handScrpt->RightHandPos.Reset();
        handScrpt->handIk = false;
    }
    canRotate = true;
    if (usingRifle && _animator) _animator->SetLayerWeight(1, 1);
}

void CharacterControl::SetParachuteMatAndStatus(int parachuteMatIndex, bool parachuteStatus) {
    if (!parachuteTemp) return;
    parachuteTemp->SetActive(parachuteStatus);
    if (parachuteMatIndex < 0 || parachuteMatIndex >= static_cast<int>(parachuteMats.size())) return;
    if (auto* renderer = parachuteTemp->GetComponentInChildren<engine::Renderer>(true))
        renderer->SetMaterial(parachuteMats[static_cast<size_t>(parachuteMatIndex)]);
}

void CharacterControl::SetGliderMat(int gliderMatIndex) {
    if (gliderMatIndex < 0 || gliderMatIndex >= static_cast<int>(gliderMats.size())) return;
    if (!gliding || !currGlide) return;
    engine::Transform& root = currGlide->transform();
    if (root.childCount() < 2) return;
    if (auto* renderer = root.GetChild(1)->gameObject().GetComponent<engine::Renderer>())
        renderer->SetMaterial(gliderMats[static_cast<size_t>(gliderMatIndex)]);
}

void CharacterControl::DestroyParachute() {
    if (parachuteTemp) engine::Destroy(parachuteTemp.Get());
}

// --- Camera-side steps ------------------------------------------------------------------------

bool CharacterControl::GetCameraAngles(float& x, float& y) const {
    const MouseOrbitImproved* cam = _camControl.Get();
    if (!cam) return false;
    x = cam->x;
    y = cam->y;
    return true;
}

void CharacterControl::SetCameraAngles(float x, float y) {
    if (MouseOrbitImproved* cam = _camControl.Get()) {
        cam->x = x;
        cam->y = y;
    }
}

void CharacterControl::SetCameraDistanceMax(float distance) {
    if (MouseOrbitImproved* cam = _camControl.Get()) cam->distanceMax = distance;
}

bool CharacterControl::CameraAiming() const {
    return _camControl && _camControl->aiming;
}

void CharacterControl::SetLookIKWeight(float weight) {
    if (_animator) _animator->SetLookAtWeight(weight);
}

void CharacterControl::SetFogFollowerScale(engine::Vector3 scale) {
    if (WuXiaoControl* fog = WuXiaoControl::Instance().Get()) fog->transform().SetLocalScale(scale);
}

void CharacterControl::UpdateMapLine() {
    MapLine* line = MapLine::Instance().Get();
    SafeArea* safe = SafeArea::Instance().Get();
    if (!line || !safe) return;
    engine::Vector3 here = transform().position();
    engine::Vector3 centre = safe->transform().position();
    if ((here - centre).SqrMagnitude() > safe->SafeAreaRadiusSqr())
        line->SetLine(here, centre, 200.0f, 1.0f);
    else
        line->SetLine(engine::Vector3::zero(), engine::Vector3::one(), 0.0f, 0.0f);
}

bool CharacterControl::SafeAreaChildShown() const {
    SafeArea* safe = SafeArea::Instance().Get();
    if (!safe || safe->transform().childCount() == 0) return true;
    return safe->transform().GetChild(0)->gameObject().activeSelf();
}

void CharacterControl::ShowSafeAreaChild() {
    SafeArea* safe = SafeArea::Instance().Get();
    if (safe && safe->transform().childCount() > 0)
        safe->transform().GetChild(0)->gameObject().SetActive(true);
}

}  // namespace game
