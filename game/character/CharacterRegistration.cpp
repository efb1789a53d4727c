#include "game/character/CharacterRegistration.h"

#include "game/character/CharacterControl.h"
#include "game/character/PlayerCamera.h"
#include "game/character/ragdoll/RagdollReplace.h"

namespace game {

void RegisterCharacter(engine::TypeRegistry& reg) {
    RegisterPlayerCamera(reg);
    RegisterCharacterControl(reg);
    RegisterRagdollReplace(reg);
}

}  // namespace game
