#pragma once
// BulletTriggerOffline: the offline blast, a trigger volume. An offline enemy it touches (the
// collider's root tagged "Enemy" and carrying Enemy) is hurt for 10000, with the local player's
// character as the one who hurt it. The local player is never hurt by it.
#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
class Collider;
}  // namespace engine

namespace game {

class BulletTriggerOffline : public engine::Component {
  public:
    static constexpr float BlastDamage = 10000.0f;
    void OnTriggerEnter(engine::Collider& other) override;
};

// Registers BulletTriggerOffline's configurable fields and the methods called on it by name.
void RegisterBulletTriggerOffline(engine::TypeRegistry& registry);

}  // namespace game
