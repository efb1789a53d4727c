/*
 * Groups the preferences, parachute type and audio registrations so that startup code can add all
 * three with one call.
 */
#include "game/flow/FlowProfileRegistration.h"

#include "game/flow/AudioClipManager.h"
#include "game/flow/ParachuteTypeManager.h"
#include "game/flow/PlayerPrefsManager.h"

namespace game {

void RegisterFlowProfile(engine::TypeRegistry& reg) {
    RegisterPlayerPrefsManager(reg);
    RegisterParachuteTypeManager(reg);
    RegisterAudioClipManager(reg);
}

}  // namespace game
