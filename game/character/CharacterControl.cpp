#include "game/character/CharacterControl.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void RegisterCharacterControl(engine::TypeRegistry& reg) {
    reg.Component<CharacterControl>("CharacterControl");
}

}  // namespace game
