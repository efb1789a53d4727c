#pragma once
// PlayerLocked: the offline lock-on limiter on the player's character. At most
// `maxLockByEnemy` enemies attack the player at once; an enemy that sees the player asks for a
// lock ("AddLockedEnemy"), and one refused while the list is full is sent away
// ("SetEscapePath"). Enemies release their lock when they stop chasing ("RemoveLockedEnemy")
// and leave `Enemys` when they die ("RemoveEnemy").
//
// `Enemys` is filled once, from one scan of the objects tagged "Enemy" when the character
// starts; later enemies are not added (only SendMessageToEnemys, which nothing calls, reads
// it).
//
// Choices:
// - The engine messages are registered by name (any sender may use them), and enemies that hold
//   this component call the same operations directly, which is what the messages do.
// - An escaping enemy may join a full list (it asked while fleeing); nothing else can.
// - A null or vanished enemy is ignored by every operation.
// Trace: "enemy_lock" {enemy, granted, locked (list size after), max} per AddLockedEnemy.
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class PlayerLocked : public engine::Component {
  public:
    static engine::Ref<PlayerLocked>& _instance() { return engine::InstanceSlot<PlayerLocked>(); }

    std::vector<engine::Ref<engine::GameObject>> Enemys;
    int LockedByEnemy = 0;
    int maxLockByEnemy = 0;  // template value
    std::vector<engine::Ref<engine::GameObject>> LockedEnemys;

    void Awake() override;
    void Start() override;

    void AddLockedEnemy(engine::Ref<engine::GameObject> enemy);
    void RemoveLockedEnemy(engine::Ref<engine::GameObject> enmey);
    void RemoveEnemy(engine::Ref<engine::GameObject> go);
    void SendMessageToEnemys();

    bool Holds(const engine::GameObject* enemy) const;
};

void RegisterPlayerLocked(engine::TypeRegistry& registry);

}  // namespace game
