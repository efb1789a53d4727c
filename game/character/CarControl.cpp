/*
 * Drains fuel and switches engine sounds for a car with an attached rider. Update compares the
 * rider's state with engineStarted and engineStopped and starts EngineRoutine on a change; the
 * routine flips both flags, which keeps later Updates from starting it again.
 */
#include "game/character/CarControl.h"

#include <algorithm>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Time.h"
#include "game/character/CharacterControl.h"

namespace game {

void CarControl::Start() {
    _animator = GetComponent<engine::Animator>();
}

void CarControl::Update() {
    CharacterControl* rider = CharCtrlScript.Get();
    if (!rider) return;
    // Driving alone is not enough: the rider may be in another car.
    bool inThisCar = rider->driving && rider->currCar.Get() == &gameObject();
    if (inThisCar) {
        // A full tank of 100 lasts 1000 seconds; the max stops the last frame from going below 0.
        fuel = std::max(0.0f, fuel - engine::Time::deltaTime() / 10.0f);
        if (!engineStarted && !(startStopEng && startStopEng->isPlaying())) StartRoutine(EngineRoutine(true));
    } else if (engineStarted && !engineStopped) {
        StartRoutine(EngineRoutine(false));
    }
}

void CarControl::FixedUpdate() {
    if (_animator) _animator->SetBool("Open", openDoor);
}

engine::Routine CarControl::EngineRoutine(bool start) {
    engineStopped = !start;
    engineStarted = start;
    const engine::AudioClip& clip = start ? engineStart : engineStop;
    // The flags are already set, so a car without a source still changes state, just silently.
    if (!startStopEng) co_return;
    startStopEng->clip = clip;
    if (fuel > 0.5f) startStopEng->Play();
    co_await engine::Wait::Seconds(clip.length);
    // The source may have been destroyed during the wait, so it is tested again.
    if (startStopEng) startStopEng->Stop();
}

void CarControl::OnGetPlayer(CharacterControl* CurPlayer) {
    if (!CurPlayer) {
        CharCtrlScript = {};
        objPlayer = {};
        return;
    }
    if (CharCtrlScript) return;
    CharCtrlScript = engine::Ref<CharacterControl>(CurPlayer);
    objPlayer = engine::Ref<engine::GameObject>(&CurPlayer->gameObject());
}

void RegisterCarControl(engine::TypeRegistry& reg) {
    reg.Component<CarControl>("CarControl")
        .Field("lowDoors", &CarControl::lowDoors)
        .Field("fuel", &CarControl::fuel)
        .Field("engineStart", &CarControl::engineStart)
        .Field("engineIdle", &CarControl::engineIdle)
        .Field("engineStop", &CarControl::engineStop)
        .Field("startStopEng", &CarControl::startStopEng);
}

}  // namespace game
