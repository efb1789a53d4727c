/*
 * Runs a motorbike on top of the shared transportation base. Start sets the base up before
 * registering the bike, and Update passes the throttle to the base only on the rider's own client,
 * then sends the pose and feeds the animator. Boarding and leaving wrap the base's steps with the
 * animator's "Move" flag, while the engine sound runs as a named routine that leaving the bike
 * cancels.
 */
#include "game/character/vehicles/BikeControl.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/character/CharacterControl.h"
#include "game/character/vehicles/PhotonTransportationView.h"
#include "game/flow/profile/AudioClipManager.h"

namespace game {

void BikeControl::Start() {
    if (auto* audio = GetComponent<engine::AudioSource>())
        audio->volume = engine::PlayerPrefs::GetFloat("Volume", 0);
    TransportationStart();
    RegisterMember();
    Invoke("SetIsIK", 6.0f);
}

void BikeControl::OnDestroy() {
    UnregisterMember();
}

void BikeControl::SetIsIK() {
    // The call comes 6 s after Start whatever has happened since, so a bike boarded in the
    // meantime must be left simulating.
    if (m_Rigidbody && !m_Player) m_Rigidbody->isKinematic = true;
}

void BikeControl::Update() {
    // Copies on other clients stop here, so they neither read this machine's input nor send a
    // pose.
    if (!drived || !RiddenByLocalPlayer()) return;
    TransportationUpdate(engine::Input::GetAxis("Vertical"));
    if (m_photonTr) m_photonTr->PUNUpdatePos();
    if (curAni) curAni->SetFloat("Speed", tempSpeed);
}

void BikeControl::FixedUpdate() {
    TransportationFixedUpdate();
}

bool BikeControl::GetOnBike(CharacterControl& CurPlayer) {
    // A refused boarding returns before the animator is touched.
    if (!GetOnTransportation(CurPlayer)) return false;
    if (curAni) curAni->SetBool("Move", true);
    return true;
}

void BikeControl::GetOffBike() {
    GetOffTransportation();
    if (m_Audio) m_Audio->Stop();
    // Without this, a rider leaving during the start clip would leave the routine waiting to start
    // the loop.
    StopRoutine("EngineSound");
    if (curAni) curAni->SetBool("Move", false);
}

void BikeControl::PlaySound() {
    StartRoutine(EngineSound(), "EngineSound");
}

engine::Routine BikeControl::EngineSound() {
    if (!m_Audio) co_return;
    AudioClipManager* bank = AudioClipManager::Instance().Get();
    m_Audio->PlayOneShot(bikeEngineStart, bank ? bank->volum : 1.0f);
    co_await engine::Wait::Seconds(bikeEngineStart.length);
    // Checked again because the audio source or the rider may have gone during the wait.
    if (!m_Audio || !drived) co_return;
    m_Audio->clip = bikeEngineLoop;
    m_Audio->loop = true;
    m_Audio->Play();
}

void BikeControl::TakeDamage(float Damage) {
    if (!ApplyDamage(Damage)) return;
    // The rider's death comes before the explosion and is dealt on one client only; elsewhere
    // RiddenByLocalPlayer() is false and just the explosion call remains.
    if (m_Player && RiddenByLocalPlayer()) m_Player->TakeDamage(kRiderDeath, "Other");
    if (m_photonTr) m_photonTr->PUNExplosion();
}

void RegisterBikeControl(engine::TypeRegistry& reg) {
    auto b = reg.Component<BikeControl>("BikeControl");
    RegisterTransportationFields(b);
    b.Field("bikeEngineStart", &BikeControl::bikeEngineStart)
        .Field("bikeEngineLoop", &BikeControl::bikeEngineLoop)
        .Field("LeftHandPos", &BikeControl::LeftHandPos)
        .Field("RighthandPos", &BikeControl::RighthandPos)
        .Field("curAni", &BikeControl::curAni);
    reg.Method<&BikeControl::SetIsIK>("SetIsIK");
    reg.Method<&BikeControl::PlaySound>("PlaySound");
    reg.Method<&BikeControl::TakeDamage>("TakeDamage");
    // Both overloads share one name, so a call by name can carry a float or an int; the int form
    // converts and forwards.
    reg.Method<&BikeControl::TakeDamageInt>("TakeDamage");
}

}  // namespace game
