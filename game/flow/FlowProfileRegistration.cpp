#include "game/flow/FlowProfileRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "game/flow/PlayerPrefsManager.h"

namespace game {

void RegisterFlowProfile(engine::TypeRegistry& registry) {
    // No configurable fields: every value lives in the preferences store.
    registry.Component<PlayerPrefsManager>("PlayerPrefsManager");
}

}  // namespace game
