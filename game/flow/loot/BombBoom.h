#pragma once
// BombBoom: the explosion of a bomb ("GameProps/BombPre/BombBoom"): a trigger sphere of radius
// 12 and an audio source. Online it is a room object made by the master; offline a local copy.
//
// When a collider enters the trigger: the audio source takes the volume "Volume" (0 when
// absent), and the blast's damage (10000, killer "Other", position the toucher's, normal the
// explosion's forward axis) goes to what the collider belongs to: a bot with hit points left
// (AIMotor.OnHit), an offline enemy with hit points left (TakeDamage(10000)), a character with
// health left (TakeDamage(10000, "Other")), a vehicle (the message "TakeDamage" with 10000 to
// the collider's object), the rider of a horse with health left (TakeDamage(10000, "Other")).
//
// Choices:
// - A blast hurts each victim once, and only on the client that drives it: a character or a
//   horse's rider on its own player's client (its local copy), a bot, an enemy or a vehicle on
//   the client that controls its view (the master for the room's bots and scene vehicles; the
//   one client offline). Applying it on every copy, as each client sees the blast, would kill
//   a character once per client and lower the alive count as often; the victim's own client
//   mirrors the result to the others. Several colliders of one victim (limbs) count once.

// Lifetime: 2 s after it starts its creator removes it (the master from the network, which any
// later master also does if the first one left; offline the one client destroys it).
//
// Trace: `blast_hit` {blast, victim, victimType "character"|"bot"|"enemy"|"vehicle"|"rider",
// damage} where the damage is applied.
#include <vector>

#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
class Collider;
}  // namespace engine

namespace game {

class BombBoom : public engine::Component {
  public:
    static constexpr float LifeSeconds = 2.0f;
    static constexpr int BlastDamage = 10000;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // Delayed call: the creator's removal.
    void RemoveBlast();

  private:
    bool AlreadyHit(const engine::Component& victim);
    std::vector<const engine::Component*> hit_;  // victims this blast has hurt
};

void RegisterBombBoom(engine::TypeRegistry& registry);

}  // namespace game
