#pragma once
// AIMotor: one online bot (decisions, arming, navigation, damage and death).
//
// This is the seed of the class: the one operation the match controller calls when it brings
// a retired bot back (SetWeaponOnActive). The bot itself comes with its own work.
#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class AIMotor : public engine::Component {
  public:
    // Shows or hides the bot's weapon when it is (re)activated.
    void SetWeaponOnActive(bool on);

    bool weaponOnActive = true;  // what the last SetWeaponOnActive asked for
};

// Registers AIMotor's configurable fields and the methods called on it by name.
void RegisterAIMotor(engine::TypeRegistry& registry);

}  // namespace game
