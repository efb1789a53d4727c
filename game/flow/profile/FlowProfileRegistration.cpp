/*
 * Forwards one type registry to three registration functions, so that a caller gets all of them
 * with a single call.
 */
#include "game/flow/profile/FlowProfileRegistration.h"

#include "game/flow/profile/AudioClipManager.h"
#include "game/flow/profile/ParachuteTypeManager.h"
#include "game/flow/profile/PlayerPrefsManager.h"

namespace game {

void RegisterFlowProfile(engine::TypeRegistry& reg) {
    RegisterPlayerPrefsManager(reg);
    RegisterParachuteTypeManager(reg);
    RegisterAudioClipManager(reg);
}

}  // namespace game
