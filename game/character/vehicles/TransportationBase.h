#pragma once
// TransportationBase: what cars and bikes share — throttle and steering, the propulsion
// force, hit points and the explosion. CarControll and BikeControl build on it.
//
// Who drives: the client of the local player riding the vehicle reads the joystick, steers
// toward where its camera looks, pushes the vehicle and sends its pose every frame through
// PhotonTransportationView; every other copy takes the pose from those calls and runs no
// propulsion. While ridden the body is dynamic on the rider's client only: elsewhere it stays
// kinematic, so it sits exactly at the poses instead of falling and sliding between them. Hit points live on
// each copy; the client owning the vehicle's view (the master for a scene vehicle) mirrors them.
//
// Choices (changes from the plain rules, for safety):
// - The explosion runs once per copy. It first ends the ride on every copy (rider unparented,
//   on foot, the HUD back to the on-foot panels) and hurts the rider, with its healthMax,
//   only on the rider's own client: every copy hurting its rider would kill it once per client.
// - A vehicle with a rider refuses a second one (GetOnTransportation returns false).
// - The HUD bar shows 0 when HPMax is 0.
// - The propulsion has no upward part: the force is forward x realSpeed with its vertical
//   component cut at 0. At the pitch the steering allows (25 degrees), the upward part of a
//   full push exceeds gravity, so a vehicle pitched up by a slope, a kerb or a wall would
//   otherwise rise into the sky. Slopes are still climbed: the ground turns the level push
//   into motion along the slope.
//
// Trace (every copy): vehicle_enter {player, vehicle, vehicleType} when a rider is registered;
// vehicle_exit {player, vehicle, vehicleType, pos} when it leaves; vehicle_destroyed {vehicle,
// vehicleType, pos, rider} at the explosion; run_over {vehicle, victim} where that damage is
// applied.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "engine/core/reflection/FieldCodec.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class CharacterControl;
class PhotonTransportationView;

class TransportationBase : public engine::Component {
  public:
    static constexpr float kRunOverFactor = 0.66f;
    static constexpr float kRunOverDamage = 1000.0f;
    static constexpr float kLowestHeight = -110.0f;

    float HP = 0;
    float HPMax = 100;
    float moveSpeed = 30;
    float realSpeed = 0;
    float disToFloor = 1.5f;
    bool drived = false;
    engine::Template explosionFX;
    engine::Ref<CharacterControl> m_Player;
    engine::Ref<PhotonTransportationView> m_photonTr;
    engine::Ref<engine::Rigidbody> m_Rigidbody;
    engine::Ref<engine::AudioSource> m_Audio;
    float vertical = 0;
    float a = 0, b = 0;
    float x = 0;
    float y = 0;
    float turnSpeed = 1.2f;
    float tempSpeed = 0;
    float tempX = 0, tempZ = 0;

    // "car" or "bike": the registry kind and the trace's vehicleType.
    virtual const char* Kind() const = 0;

    void TransportationStart();
    void TransportationUpdate(float VerValue);
    void TransportationFixedUpdate();
    // Registers the rider on this copy; false (nothing changed) when another one rides.
    bool GetOnTransportation(CharacterControl& CurPlayer);
    void GetOffTransportation();
    void UpdateHP();
    void Explosion();
    bool IsGround() const;
    static float ClampAngle(float angle, float min, float max);
    // The rider is this client's own character.
    bool RiddenByLocalPlayer() const;
    bool Exploded() const { return exploded_; }

    void OnCollisionEnter(const engine::Collision& collision) override;

  protected:
    // Registration shared by cars and bikes (before the first frame).
    void RegisterMember();
    void UnregisterMember();
    // Damage common to both: returns whether this hit brought HP to 0 or below.
    bool ApplyDamage(float Damage);
    void TraceExit(CharacterControl* rider);
    bool exploded_ = false;
};

// Registers the shared configurable fields on a car or bike registration.
template <class Builder>
void RegisterTransportationFields(Builder&& b) {
    b.Field("HPMax", &TransportationBase::HPMax)
        .Field("moveSpeed", &TransportationBase::moveSpeed)
        .Field("disToFloor", &TransportationBase::disToFloor)
        .Field("explosionFX", &TransportationBase::explosionFX)
        .Field("turnSpeed", &TransportationBase::turnSpeed);
}

}  // namespace game
