/*
 * Runs a car around the flag getInCarComplete. GetInCar boards the rider, but Update and
 * FixedUpdate do nothing until SetDoorStatus closes the door on a driven car, which raises the
 * flag and starts the engine sound. GetOffCar lowers the flag again, so the next boarding goes
 * through the same steps.
 */
#include "game/character/vehicles/CarControll.h"

#include <algorithm>

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/character/CharacterControl.h"
#include "game/character/vehicles/PhotonTransportationView.h"
#include "game/flow/profile/AudioClipManager.h"

namespace game {

namespace {

float BankVolume() {
    AudioClipManager* bank = AudioClipManager::Instance().Get();
    // Without a clip manager the sounds play at full scale.
    return bank ? bank->volum : 1.0f;
}

}  // namespace

void CarControll::Start() {
    if (auto* audio = GetComponent<engine::AudioSource>())
        audio->volume = engine::PlayerPrefs::GetFloat("Volume", 0);
    TransportationStart();
    carAnim = GetComponent<engine::Animator>();
    RegisterMember();
    Invoke("SetIsIK", 6.0f);
}

void CarControll::OnDestroy() {
    UnregisterMember();
}

void CarControll::SetIsIK() {
    // Only a parked car turns kinematic; one already ridden keeps simulating.
    if (m_Rigidbody && !m_Player) m_Rigidbody->isKinematic = true;
}

void CarControll::Update() {
    if (!getInCarComplete) return;
    bool local = RiddenByLocalPlayer();
    if (local) TransportationUpdate(engine::Input::GetAxis("Vertical"));
    // This runs on each copy with a seated rider, not just the rider's. Pitch grows by 0.02 per
    // unit of realSpeed, so 50 gives 1.0 and anything under 10 stays at 0.2. The clip test leaves
    // the pitch alone while the source holds another clip.
    if (m_Audio && m_Audio->clip == carAcceleHigh) m_Audio->pitch = std::max(0.2f, realSpeed * 0.02f);
    if (local && m_photonTr) m_photonTr->PUNUpdatePos();
}

void CarControll::FixedUpdate() {
    if (getInCarComplete) TransportationFixedUpdate();
}

bool CarControll::GetInCar(CharacterControl& CurPlayer) {
    if (!GetOnTransportation(CurPlayer)) return false;
    if (carAnim) carAnim->SetBool("Move", true);
    return true;
}

void CarControll::SetDoorStatus(bool IsOpen) {
    if (carAnim) carAnim->SetBool("Open", IsOpen);
    if (m_photonTr) m_photonTr->PUNCarDoorStatus(IsOpen);
    // Opening the door never starts the engine, nor does closing it on a car nobody drives. Once
    // the rider is seated, closing it again does not restart the routine.
    if (!IsOpen && !getInCarComplete && drived) {
        getInCarComplete = true;
        StartRoutine(EngineStart(), "EngineStart");
    }
}

engine::Routine CarControll::EngineStart() {
    if (!m_Audio) co_return;
    m_Audio->PlayOneShot(carEngineStart, BankVolume());
    co_await engine::Wait::Seconds(carEngineStart.length);
    // The rider may have left during the start clip; the loop must not begin then.
    if (!m_Audio || !getInCarComplete) co_return;
    m_Audio->clip = carAcceleHigh;
    m_Audio->loop = true;
    // Equals the floor used in Update, so the loop starts at idle pitch.
    m_Audio->pitch = 0.2f;
    m_Audio->Play();
}

void CarControll::GetOffCar() {
    GetOffTransportation();
    PlayEngineStopSound();
    // Stops the driving updates and lets the next door closing count as a new boarding.
    getInCarComplete = false;
    StopRoutine("EngineStart");
    if (carAnim) carAnim->SetBool("Move", false);
}

void CarControll::PlayEngineStopSound() {
    if (!m_Audio) return;
    // Stop comes first so that it ends the loop and not the clip played below. The pitch returns
    // to 1 because Update may have left it as low as 0.2, which would slow the stop clip down.
    m_Audio->Stop();
    m_Audio->pitch = 1.0f;
    m_Audio->PlayOneShot(carEngineStop, BankVolume());
}

void CarControll::TakeDamage(float Damage) {
    // ApplyDamage is evaluated first, so the damage counts even on a car without a network view.
    if (ApplyDamage(Damage) && m_photonTr) m_photonTr->PUNExplosion();
}

void RegisterCarControll(engine::TypeRegistry& reg) {
    auto b = reg.Component<CarControll>("CarControll");
    RegisterTransportationFields(b);
    b.Field("carEngineStart", &CarControll::carEngineStart)
        .Field("carEngineStop", &CarControll::carEngineStop)
        .Field("carAcceleHigh", &CarControll::carAcceleHigh)
        .Field("carOpenDoor", &CarControll::carOpenDoor)
        .Field("carCloseDoor", &CarControll::carCloseDoor);
    // Start passes this name to Invoke as a string, so the two must stay identical.
    reg.Method<&CarControll::SetIsIK>("SetIsIK");
    reg.Method<&CarControll::TakeDamage>("TakeDamage");
    reg.Method<&CarControll::TakeDamageInt>("TakeDamage");
}

}  // namespace game
