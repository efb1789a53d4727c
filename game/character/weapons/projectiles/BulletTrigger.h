#pragma once
// BulletTrigger: the online blast, a trigger volume created by the rocket's owner (or a legacy
// rocket or tank shell). On each collider it touches:
// - a bot (tag "Enemy", AIMotor on the collider's object, HP at least 1) gets "OnHit" with
//   Position = the collider's position, Direction = zero, Normal = the blast's forward
//   direction, Damage = 10000, ID = `curPlayerName`, no team — whoever owns the bot;
// - a player's character (tag "Player", CharacterControl on the collider's object, health above
//   0) whose player name is not `curPlayerName` gets TakeDamage(10000, curPlayerName). The
//   blast never hurts the player who caused it.
#include <string>

#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
class Collider;
}  // namespace engine

namespace game {

class BulletTrigger : public engine::Component {
  public:
    std::string curPlayerName;  // who caused the blast

    static constexpr int BlastDamage = 10000;

    void Init(std::string OwnerName) { curPlayerName = std::move(OwnerName); }
    void OnTriggerEnter(engine::Collider& other) override;
};

// Registers BulletTrigger's configurable fields and the methods called on it by name.
void RegisterBulletTrigger(engine::TypeRegistry& registry);

}  // namespace game
