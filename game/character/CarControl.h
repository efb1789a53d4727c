#pragma once
// CarControl: the older car component, kept for the fuel value that the HUD's fuel bar reads
// (fuel / 100 of the car being driven).
//
// While its rider (`CharCtrlScript`) drives and sits in this car, fuel drops by the frame time
// / 10, never below 0, and the engine start routine runs once; when the rider stops driving
// the stop routine runs. Each routine puts its clip on `startStopEng`, plays it only while
// fuel is above 0.5, waits the clip's length and stops the source. Every physics step the
// animator bool "Open" follows `openDoor`. OnGetPlayer attaches the first rider only; nothing
// calls it, so in play the rider stays empty and fuel stays 100.
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "engine/core/runtime/Routine.h"

namespace engine {
class TypeRegistry;
class GameObject;
}  // namespace engine

namespace game {

class CharacterControl;

class CarControl : public engine::Component {
  public:
    engine::Ref<engine::Animator> _animator;
    bool openDoor = false;
    bool engineStopped = true;
    bool engineStarted = false;
    bool lowDoors = false;
    float fuel = 100.0f;  // fuel left, 0 to 100
    engine::AudioClip engineStart, engineIdle, engineStop;
    engine::Ref<engine::AudioSource> startStopEng;
    engine::Ref<engine::GameObject> objPlayer;
    engine::Ref<CharacterControl> CharCtrlScript;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnGetPlayer(CharacterControl* CurPlayer);

  private:
    engine::Routine EngineRoutine(bool start);
};

void RegisterCarControl(engine::TypeRegistry& registry);

}  // namespace game
