#pragma once
// CarControll: a car. A character boards it through its own network view and routines; the
// car's side opens and closes its door, starts the engine once the rider is seated, reads the
// rider's throttle on the rider's client, and takes damage. Kinematic from 6 s after its
// first frame until a rider boards. Registered as "Car<view id>".
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/runtime/Routine.h"
#include "game/character/vehicles/TransportationBase.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class CarControll : public TransportationBase {
  public:
    engine::AudioClip carEngineStart, carEngineStop, carAcceleHigh, carOpenDoor, carCloseDoor;
    engine::Ref<engine::Animator> carAnim;
    bool getInCarComplete = false;

    const char* Kind() const override { return "car"; }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // Boarding steps driven by the character's routines. GetInCar: false when refused.
    bool GetInCar(CharacterControl& CurPlayer);
    void GetOffCar();
    void SetDoorStatus(bool IsOpen);
    void TakeDamage(float Damage);
    void TakeDamageInt(int Damage) { TakeDamage(static_cast<float>(Damage)); }
    void PlayEngineStopSound();
    void SetIsIK();

  private:
    engine::Routine EngineStart();
};

void RegisterCarControll(engine::TypeRegistry& registry);

}  // namespace game
