#include "game/character/CharacterRegistration.h"

#include "game/character/CharacterControl.h"
#include "game/character/PlayerCamera.h"
#include "game/character/weapons/WeaponsRegistration.h"

namespace game {

void RegisterCharacter(engine::TypeRegistry& reg) {
    RegisterPlayerCamera(reg);
    RegisterCharacterControl(reg);
    RegisterWeapons(reg);
}

}  // namespace game
