#pragma once
// BikeControl: a motorbike. Boarded at once (no door); the rider's client reads the throttle,
// pushes the bike, sends its pose and sets the bike animator's "Speed". At 0 HP its rider dies
// (9999999 damage, on the rider's client) before the explosion. Kinematic from 6 s after its
// first frame until a rider boards. Registered as "bike<view id>".
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/runtime/Routine.h"
#include "game/character/vehicles/TransportationBase.h"

namespace engine {
class TypeRegistry;
class Transform;
}  // namespace engine

namespace game {

class BikeControl : public TransportationBase {
  public:
    static constexpr float kRiderDeath = 9999999.0f;

    engine::AudioClip bikeEngineStart, bikeEngineLoop;
    engine::Ref<engine::Transform> LeftHandPos, RighthandPos;
    engine::Ref<engine::Animator> curAni;

    const char* Kind() const override { return "bike"; }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    bool GetOnBike(CharacterControl& CurPlayer);
    void GetOffBike();
    void TakeDamage(float Damage);
    void TakeDamageInt(int Damage) { TakeDamage(static_cast<float>(Damage)); }
    void SetIsIK();
    // The engine sound: bikeEngineStart once, then bikeEngineLoop.
    void PlaySound();

  private:
    engine::Routine EngineSound();
};

void RegisterBikeControl(engine::TypeRegistry& registry);

}  // namespace game
