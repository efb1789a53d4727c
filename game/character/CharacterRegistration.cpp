/*
 * Registers the character's types by passing one type registry in turn to the registration
 * function of each part: player camera, character control, cameras, glider, ragdoll replacement,
 * weapons and vehicles. It keeps no state.
 */
#include "game/character/CharacterRegistration.h"

#include "game/character/CharacterControl.h"
#include "game/character/PlayerCamera.h"
#include "game/character/camera/CameraRegistration.h"
#include "game/character/glider/GliderRegistration.h"
#include "game/character/ragdoll/RagdollReplace.h"
#include "game/character/vehicles/VehiclesRegistration.h"
#include "game/character/weapons/WeaponsRegistration.h"

namespace game {

void RegisterCharacter(engine::TypeRegistry& reg) {
    RegisterPlayerCamera(reg);
    RegisterCharacterControl(reg);
    RegisterCameras(reg);
    RegisterGlider(reg);
    RegisterRagdollReplace(reg);
    RegisterWeapons(reg);
    RegisterVehicles(reg);
}

}  // namespace game
