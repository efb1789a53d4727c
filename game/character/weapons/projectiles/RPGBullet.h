#pragma once
// RPGBullet: the rocket. Online it is a network object owned by the shooter's client (created
// from the template "Rocket"), offline a local object; the shot creates it at the muzzle and
// calls Init.
//
// Init sends "PUNInit" (owner name, target) to every copy in a room, or runs it directly
// outside one. PUNInit turns the rocket toward the target, freezes its rotation, pushes it once
// forward (continuous force 1500) and starts the 10 s fuse. The rocket explodes at its first
// trigger contact or when the fuse ends, once:
// - in a room only the owner's copy acts: it creates the online blast `explosionFX` (a local
//   object carrying BulletTrigger, told the owner's name) and removes the rocket with a network
//   destroy, so every other client's copy ends with it; the other copies never explode, so only
//   the owner's blast hurts;
// - outside a room it creates the offline blast `explosionFXOffline` and removes the rocket.
// Contacts with the shooter's own colliders (the rocket starts at the shooter's hands) do not
// set it off, and neither does any contact before the launch (a rocket whose launch was refused
// stays inert).
//
// "PUNInit" is accepted from the rocket's controller only (the receiver's policy), with a
// finite target within 1e6 on each axis and an owner name that is the name of the sender's own
// character; anything else is refused and logged, since the name decides whom the blast spares.
//
// Trace: `blast` {owner, pos, offline} when a blast is created.
#include <string>

#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/reflection/FieldCodec.h"

namespace engine {
class TypeRegistry;
class GameObject;
class Rigidbody;
class Collider;
}  // namespace engine

namespace game {

class RPGBullet : public engine::Component {
  public:
    engine::Template explosionFX;               // online blast (carries BulletTrigger)
    engine::Template explosionFXOffline;        // offline blast (carries BulletTriggerOffline)
    engine::Ref<engine::Rigidbody> _Rigidbody;  // found at launch
    std::string ownerName;                      // the shooter's player name

    static constexpr float LaunchForce = 1500.0f;
    static constexpr float FuseSeconds = 10.0f;
    static constexpr float MaxTargetCoordinate = 1.0e6f;

    // The shooter's character object: its colliders never set the rocket off.
    void SetShooter(engine::GameObject* shooter);
    void Init(std::string OwnerName, engine::Vector3 Target);
    // Remote-call receiver on every copy (controller only).
    void PUNInit(std::string OwnerName, engine::Vector3 Target);
    void OnTriggerEnter(engine::Collider& other) override;
    // The explosion step (see the header comment); runs at most once.
    void Explode();
    engine::Routine Fuse();

    bool launched() const { return launched_; }
    bool exploded() const { return exploded_; }

    // Whether `name` is the player name of the character that the sender of the remote call
    // being delivered (or, outside a delivery, the local player) owns.
    static bool IsSendersCharacter(const std::string& name);

  private:
    engine::Ref<engine::GameObject> shooter_;
    bool launched_ = false;
    bool exploded_ = false;
};

// Registers RPGBullet's configurable fields and the methods called on it by name.
void RegisterRPGBullet(engine::TypeRegistry& registry);

}  // namespace game
