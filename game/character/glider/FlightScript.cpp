/*
 * Flies a glider for one rider, from boarding to crash. OnGetPlayer links the rider, FixedUpdate
 * then steers for as long as that rider is gliding on this very object, and OnCollisionEnter ends
 * the flight by setting gliderBroken, which stops the steering for good. Awake and OnDestroy keep
 * the shared glider list in step with the object's life. In a room, the rider's own copy takes him
 * off, while the owner of the glider's network view removes the object.
 */
#include "game/character/glider/FlightScript.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/base/Log.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/runtime/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/character/CharacterControl.h"
#include "game/character/PhotonCharacterView.h"
#include "game/character/glider/TransportationManager.h"
#include "game/flow/circle/WuXiaoControl.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/flow/startup/RPCSender.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "net/NetworkService.h"
#include "net/NetworkView.h"

namespace game {

namespace {
nlohmann::json Json(engine::Vector3 v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

// The rider's copy is the local player's own (offline: the only one).
bool IsLocalRider(const CharacterControl& rider) {
    return !rider._photonChar || rider._photonChar->IsMine();
}
}  // namespace

void FlightScript::Awake() {
    if (auto* audio = GetComponent<engine::AudioSource>())
        audio->volume = engine::PlayerPrefs::GetFloat(PrefKeys::Volume, 0.0f);
    // Without a network view the name is built from id 0.
    auto* view = GetComponent<net::NetworkView>();
    gameObject().SetName(TransportationManager::MemberName("glider", view ? view->ViewId() : 0));
    if (TransportationManager* registry = TransportationManager::_Instance().Get())
        TransportationManager::Add(registry->gliderList, gameObject());
    // This switches off contact between the two layers as a whole, not just for this glider.
    if (gameObject().layer() == GliderLayer)
        engine::Physics::IgnoreLayerCollision(GliderLayer, CharacterLayer);
}

void FlightScript::Start() {
    _Audio = GetComponent<engine::AudioSource>();
    _Rigidbody = GetComponent<engine::Rigidbody>();
    auto* view = GetComponent<net::NetworkView>();
    // In a room only the owner's copy goes on to apply the skin, so the other copies do not each
    // send their own player's choice.
    bool owned = !RPCSender::InRoom() || (view && view->isMine() && view->HasOwner());
    if (!owned) return;
    CharacterControl* rider = CharCtrlScript.Get();
    if (!rider) return;
    int skin = engine::PlayerPrefs::GetInt(PrefKeys::Glider, 0);
    // With a network view on the rider the skin goes through it; otherwise it is set directly on
    // the character.
    if (rider->_photonChar)
        rider->_photonChar->PUNSetGliderMat(skin);
    else
        rider->SetGliderMat(skin);
}

// Undoes the registration made in Awake; the registry may already be gone when the scene is torn
// down.
void FlightScript::OnDestroy() {
    if (TransportationManager* registry = TransportationManager::_Instance().Get())
        TransportationManager::Remove(registry->gliderList, gameObject());
}

// A player boards and null frees the seat. The HUD panels are swapped in the same call, so the
// glider controls show only between the two. A second player is ignored while the seat is taken,
// and the panels stay as they are.
void FlightScript::OnGetPlayer(engine::GameObject* CurPlayer) {
    GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get();
    if (CurPlayer) {
        if (objPlayer) return;  // one rider
        objPlayer = CurPlayer;
        CharCtrlScript = CurPlayer->GetComponent<CharacterControl>();
        if (hud) {
            hud->SetplayerPanelOff();
            hud->SetGliderPanelOn();
        }
        return;
    }
    objPlayer = nullptr;
    CharCtrlScript = nullptr;
    if (hud) {
        hud->SetplayerPanelOn();
        hud->SetGliderPanelOff();
    }
}

void FlightScript::ApplyGrav() {
    applyGravity = true;
}

void FlightScript::DestroyThisThing() {
    // The network service gets the first try; the local destroy runs when there is no service or
    // when it reports that it did not destroy the object.
    if (net::NetworkService* service = net::NetworkService::Of(engine::Context::Current()))
        if (service->Destroy(gameObject())) return;
    engine::Context::Current().Destroy(gameObject());
}

// Each step checks that the flight is still on, reads the stick, eases the speed, adds forces and
// torques, then levels the glider and sets its velocity. Without a rider it does nothing, not even
// stop the sound.
void FlightScript::FixedUpdate() {
    CharacterControl* rider = CharCtrlScript.Get();
    if (!rider) return;
    engine::AudioSource* audio = _Audio.Get();
    // The currGlide test matters when the rider has moved to another glider: this one must not
    // react to his input.
    if (!rider->gliding || rider->currGlide.Get() != &gameObject() || gliderBroken) {
        if (audio) audio->Stop();
        return;
    }
    // The downward pull starts half a second into the flight. The IsInvoking test keeps a single
    // call pending; without it every step would queue another.
    if (!applyGravity && !IsInvoking("ApplyGrav")) Invoke("ApplyGrav", 0.5f);
    vertical = engine::Input::GetAxis("Vertical");
    horizontal = engine::Mathf::Clamp(engine::Input::GetAxis("GliderHorizontal"), -1.0f, 1.0f);
    engine::Rigidbody* body = _Rigidbody.Get();
    if (body && applyGravity) body->AddForce(engine::Vector3::up() * -200.0f);

    const float dt = engine::Time::fixedDeltaTime();
    if (vertical > 0.0f) {
        // With a step of 0.02 s the factor is 0.01, so a moveSpeed of 10 rises to 14.9 in the
        // first step.
        moveSpeed = engine::Mathf::Lerp(moveSpeed, 500.0f, dt * 0.5f);
        if (audio) audio->pitch = engine::Mathf::Lerp(audio->pitch, 2.0f, dt * 0.5f);
    } else if (vertical < 0.0f) {
        // Slowing uses twice the rate of speeding up: 100 falls to 98.02 in a step of 0.02 s.
        moveSpeed = engine::Mathf::Lerp(moveSpeed, 1.0f, dt);
        if (audio) audio->pitch = engine::Mathf::Lerp(audio->pitch, 0.5f, dt * 0.5f);
    } else {
        moveSpeed = engine::Mathf::Lerp(moveSpeed, 10.0f, dt * 0.1f);
    }

    engine::Transform& t = transform();
    const engine::Vector3 f = t.forward();
    if (body) {
        body->AddForce(f * moveSpeed);
        // Input inside the dead zone adds no torque, so a slightly off-centre stick does not turn
        // the glider. Beyond it, one axis both rolls and yaws the body for a banked turn.
        if (horizontal > deadZone || horizontal < -deadZone) {
            body->AddRelativeTorque({0.0f, 0.0f, -2.0f * rotSpeed * horizontal});
            body->AddRelativeTorque({0.0f, rotSpeed * horizontal, 0.0f});
        }
        if (vertical > deadZone || vertical < -deadZone)
            body->AddRelativeTorque({rotSpeed / 4.0f * vertical, 0.0f, 0.0f});
    }
    // Dropping the y part leaves the compass heading, and turning toward it takes out pitch and
    // roll. A nose pointing straight up or down has no such heading, so the levelling is skipped
    // then.
    engine::Vector3 flat{f.x, 0.0f, f.z};
    if (flat.SqrMagnitude() > 1e-8f)
        t.SetRotation(
            engine::Quaternion::Slerp(t.rotation(), engine::Quaternion::LookRotation(flat), 2.0f * dt));
    // Uses the direction read before the levelling turn, so the new rotation affects the velocity
    // from the next step.
    if (body) body->SetVelocity(f * 10.0f);
    if (audio && !audio->isPlaying()) audio->Play();
}

void FlightScript::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject.Get();
    if (other && other->name() == "Player") return;
    // A moveSpeed of exactly 10, the value a centred stick eases toward, does not count as a
    // crash.
    if (moveSpeed == 10.0f) return;
    if (gliderBroken) return;
    CharacterControl* rider = CharCtrlScript.Get();
    engine::Context& ctx = engine::Context::Current();
    if (ctx.Trace().Enabled())
        ctx.Trace().Emit("glider_crash",
                         {{"glider", gameObject().name()},
                          {"rider", objPlayer ? nlohmann::json(objPlayer->name()) : nlohmann::json()},
                          {"pos", Json(transform().position())},
                          {"moveSpeed", moveSpeed},
                          {"hit", other ? nlohmann::json(other->name()) : nlohmann::json()}});
    // Only the rider's own copy asks for the dismount, so it is requested once per crash in a
    // room. The camera range and fog scale are changed here too because they belong to that
    // player's view.
    if (rider && IsLocalRider(*rider)) {
        if (rider->_photonChar && RPCSender::InRoom())
            rider->_photonChar->PUNOffGlider();
        else
            rider->GetOfGlider();
        if (engine::Camera* cam = engine::Camera::main()) cam->farClipPlane = 300.0f;
        if (WuXiaoControl* fog = WuXiaoControl::Instance().Get())
            fog->transform().SetLocalScale({0.3f, 0.3f, 2.0f});
    }
    // Set on every copy that sees the crash, whoever rides, so further contacts are ignored and
    // the next FixedUpdate with a rider stops the sound.
    gliderBroken = true;
    if (RPCSender::InRoom()) {
        auto* view = GetComponent<net::NetworkView>();
        // Only the owner schedules the removal, which goes through DestroyThisThing so that the
        // network service can carry it out.
        if (view && view->isMine()) Invoke("DestroyThisThing", 5.0f);
    } else {
        ctx.Destroy(gameObject(), 5.0f);
    }
}

void RegisterFlightScript(engine::TypeRegistry& reg) {
    reg.Component<FlightScript>("FlightScript")
        .Field("gliderMets", &FlightScript::gliderMets)
        .Field("camPoint", &FlightScript::camPoint)
        .Field("leftHandPos", &FlightScript::leftHandPos)
        .Field("rightHandPos", &FlightScript::rightHandPos)
        .Field("moveSpeed", &FlightScript::moveSpeed)
        .Field("rotSpeed", &FlightScript::rotSpeed)
        .Field("deadZone", &FlightScript::deadZone);
    // Invoke looks these methods up by name, so both strings must match the ones used in
    // FixedUpdate and OnCollisionEnter.
    reg.Method<&FlightScript::ApplyGrav>("ApplyGrav");
    reg.Method<&FlightScript::DestroyThisThing>("DestroyThisThing");
}

}  // namespace game
