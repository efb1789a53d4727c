/*
 * Moves a ridden horse from its rider's input and applies gravity to it. On the rider's client,
 * Update calls RiderInput, which moves and turns the horse, sets the animator and sends the same
 * values over the network; the gravity step follows on the same CharacterController. LateUpdate
 * then handles the rotation of horseRoot, after the movement of the frame. Gallop picks its clips
 * by the _walkSpeed that RiderInput left behind.
 */
#include "game/character/vehicles/HorseControl.h"

#include <algorithm>

#include "engine/core/base/Random.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/runtime/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/character/CharacterControl.h"
#include "game/character/PhotonCharacterView.h"
#include "game/character/glider/TransportationManager.h"
#include "game/character/vehicles/PhotonHorseView.h"
#include "net/NetworkView.h"

namespace game {

void HorseControl::Start() {
    if (auto* audio = GetComponent<engine::AudioSource>())
        audio->volume = engine::PlayerPrefs::GetFloat("Volume", 0);
    _animator = GetComponent<engine::Animator>();
    _charCtrl = GetComponent<engine::CharacterController>();
    m_AudioSource = GetComponent<engine::AudioSource>();
    _photonHor = GetComponent<PhotonHorseView>();
    // Without a registry the horse keeps its own name and is not listed. With one, view id 12
    // gives "horse12", and a horse without a view becomes "horse0".
    if (TransportationManager* registry = TransportationManager::_Instance().Get()) {
        auto* view = GetComponent<net::NetworkView>();
        gameObject().SetName(TransportationManager::MemberName("horse", view ? view->ViewId() : 0));
        TransportationManager::Add(registry->horseList, gameObject());
    }
}

void HorseControl::OnDestroy() {
    if (TransportationManager* registry = TransportationManager::_Instance().Get())
        TransportationManager::Remove(registry->horseList, gameObject());
}

bool HorseControl::RiddenByLocalPlayer() const {
    // False for a free horse and for a rider whose character view is missing or belongs to another
    // client.
    if (!_charCon) return false;
    PhotonCharacterView* view = _charCon->_photonChar.Get();
    return view && view->IsMine();
}

void HorseControl::RiderInput(float dt) {
    vertical = engine::Input::GetAxis("Vertical");
    // Steering moves toward the axis by at most 0.12 per call, not per second, so going from 0 to
    // 1 takes nine calls.
    horizontal =
        std::clamp(engine::Mathf::MoveTowards(horizontal, engine::Input::GetAxis("TouchHorizontal"), 0.12f),
                   -1.0f, 1.0f);
    _run = engine::Input::GetButton("Run");
    if (_run) {
        // Running overrides the throttle with full forward, so a horse cannot run backward.
        vertical = 1;
        _speed = 1;
    } else {
        _speed = vertical;
    }
    _strafe = horizontal;
    if (_charCtrl) {
        if (vertical > 0) _charCtrl->Move(transform().forward() * _walkSpeed * dt);
        // Backing up goes at half pace: 6 units per second at the walking value of 12.
        if (vertical < 0) _charCtrl->Move(transform().forward() * (-_walkSpeed) / 2.0f * dt);
    }
    if (horizontal != 0) transform().Rotate({0, horizontal * rotationSpeed * dt, 0});
    // Set after the moves above, so pressing or releasing "Run" changes the pace from the next
    // call on.
    _walkSpeed = _run ? 20.0f : 12.0f;
    if (_animator) {
        _animator->SetFloat("Speed", _speed);
        _animator->SetFloat("Strafe", _strafe);
        _animator->SetBool("Running", _run);
    }
    if (_photonHor) {
        _photonHor->PUNUpdatePos();
        _photonHor->PUNUpdateSpeed(_speed);
        _photonHor->PUNUpdateStrafe(_strafe);
        _photonHor->PUNUpdateRun(_run);
    }
}

void HorseControl::Update() {
    float dt = engine::Time::deltaTime();
    if (!canControll) {
        _speed = 0;
        _strafe = 0;
        // A horse that cannot be controlled takes the gravity step only on frames whose count
        // divides by 30.
        if (engine::Context::Current().FrameCount() % 30 != 0) return;
    } else if (RiddenByLocalPlayer()) {
        RiderInput(dt);
    }
    if (!_charCtrl) return;
    // The order matters: isGrounded() reports the result of the last Move, so it is read after it.
    // Gravity is subtracted after the reset, which leaves a small downward pull on the ground:
    // with gravity 10 and a 0.02 s frame, y is -0.2 and the next Move presses the horse down
    // again.
    _charCtrl->Move(moveDirection * speed * dt);
    if (_charCtrl->isGrounded()) moveDirection.y = 0;  // a landing ends the fall
    moveDirection.y -= gravity * dt;
}

void HorseControl::LateUpdate() {
    if (canControll) CheckGroundNrm();
}

void HorseControl::CheckGroundNrm() {
    if (!horseRoot) return;
    engine::RaycastHit hit;
    engine::Vector3 down = transform().up() * -1.0f;
    // The ray starts one unit above the origin and is 2 long, so it reaches one unit below it.
    // With no hit, horseRoot keeps its rotation.
    if (!engine::Physics::Raycast(transform().position() + transform().up(), down, hit, 2.0f)) return;
    engine::Transform& root = horseRoot->transform();
    engine::Quaternion target = engine::Quaternion::FromToRotation(root.up(), hit.normal) * root.rotation();
    root.SetRotation(engine::Quaternion::Slerp(root.rotation(), target, 2.0f * engine::Time::deltaTime()));
    engine::Vector3 own = transform().eulerAngles();
    root.SetRotation(engine::Quaternion::Euler({own.x, own.y, 0}));
}

void HorseControl::Gallop() {
    // The exact comparison works because RiderInput assigns the literal 20; a new running speed
    // must be changed in both places. The list is taken by reference so that the swap below lasts
    // between calls.
    std::vector<engine::AudioClip>& list = _walkSpeed == 20.0f ? gallopSounds : walkSounds;
    if (list.empty() || !m_AudioSource) return;
    if (list.size() == 1) {
        m_AudioSource->PlayOneShot(list[0]);
        return;
    }
    int n = engine::Random::Range(1, static_cast<int>(list.size()) - 1);
    m_AudioSource->clip = list[static_cast<size_t>(n)];
    m_AudioSource->PlayOneShot(m_AudioSource->clip);
    // The clip just played goes to index 0, which the draw from 1 upward leaves out, so it is not
    // repeated at once. If index 3 played, the former first clip now sits at 3.
    std::swap(list[static_cast<size_t>(n)], list[0]);
}

void RegisterHorseControl(engine::TypeRegistry& reg) {
    reg.Component<HorseControl>("HorseControl")
        .Field("_walkSpeed", &HorseControl::_walkSpeed)
        .Field("rotationSpeed", &HorseControl::rotationSpeed)
        .Field("gravity", &HorseControl::gravity)
        .Field("speed", &HorseControl::speed)
        .Field("backBone", &HorseControl::backBone)
        .Field("horseSaddle", &HorseControl::horseSaddle)
        .Field("horseRoot", &HorseControl::horseRoot)
        .Field("camPoint", &HorseControl::camPoint)
        .Field("gallopSounds", &HorseControl::gallopSounds)
        .Field("walkSounds", &HorseControl::walkSounds);
    // Makes Gallop callable by this string; no method above calls it directly.
    reg.Method<&HorseControl::Gallop>("Gallop");
}

}  // namespace game
