#pragma once
// CharacterTargetList: a bot's target bookkeeping, kept on every copy of the bot.
//
// attackTargetList holds the combatants the bot has seen or been hit by; enemyTargetList its
// recent attackers, each leaving 3 s after it was first listed (listing it again neither adds
// nor re-times it); enemyTarget the remembered attacker, kept 3 s from the last SetEnemyTarget.
// Every frame: the remembered attacker's time runs down, attackers that are gone or inactive
// leave the list, and an inactive attack target is cleared.
//
// Each entry of attackTargetList has its bot (AIMotor) or character (CharacterControl) looked up
// once, when it is listed, so the bot's per-frame target choice asks no object for a component.
// Entries leave through RemoveAttackTargerList, RemoveAttackTargetAt or Clear.
#include <vector>

#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class AIMotor;
class CharacterControl;

class CharacterTargetList : public engine::Component {
  public:
    static constexpr float kAttackerSeconds = 3.0f;

    std::vector<engine::Ref<engine::GameObject>> attackTargetList;
    std::vector<engine::Ref<engine::GameObject>> enemyTargetList;
    engine::Ref<engine::GameObject> enemyTarget;
    engine::Ref<engine::GameObject> attackTarget;
    float removeETargerTimer = 0;

    void Update() override;

    void AddAttackTargetList(engine::GameObject* target);
    void RemoveAttackTargerList(engine::GameObject* target);
    void AddEnemyTargetList(engine::GameObject* target);
    void SetEnemyTarget(engine::GameObject* EnemyTarget);
    // Empties both lists and clears both targets (a retired bot).
    void Clear();

    bool HasAttackTarget(const engine::GameObject* target) const;
    void RemoveAttackTargetAt(size_t index);
    // The bot or the character of entry `index` of attackTargetList (null when it is neither).
    AIMotor* BotAt(size_t index);
    CharacterControl* CharacterAt(size_t index);

  private:
    void Resync();
    std::vector<engine::Ref<AIMotor>> attackBots_;                 // by attackTargetList entry
    std::vector<engine::Ref<CharacterControl>> attackCharacters_;  // by attackTargetList entry
    engine::Routine ExpireAttacker(engine::Ref<engine::GameObject> target);
};

void RegisterCharacterTargetList(engine::TypeRegistry& registry);

}  // namespace game
