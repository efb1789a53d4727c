#pragma once
// EnemySences: an optional sight trigger under an offline enemy (nothing reads it, and no
// template places one). Before its first frame it finds the Enemy on its root and the object
// tagged "Player"; when that object leaves its sphere trigger, playerInSight turns false.
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"

namespace engine {
class TypeRegistry;
class Collider;
class SphereCollider;
}  // namespace engine

namespace game {

class Enemy;

class EnemySences : public engine::Component {
  public:
    float fieldOfViewAngle = 110.0f;  // degrees
    bool playerInSight = false;
    engine::Ref<Enemy> enemyScript;
    engine::Ref<engine::SphereCollider> col;
    engine::Ref<engine::GameObject> player;

    void Start() override;
    void OnTriggerExit(engine::Collider& other) override;
};

void RegisterEnemySences(engine::TypeRegistry& registry);

}  // namespace game
