#include "game/GameTypes.h"

#include "engine/audio/Audio.h"
#include "engine/core/TypeRegistry.h"
#include "game/flow/FlowProfileRegistration.h"
#include "game/flow/FlowStartupRegistration.h"
#include "game/ui/LanguageRegistration.h"

namespace game {

void RegisterGameTypes(engine::TypeRegistry& registry) {
    (void)registry;
    engine::RegisterAudio(registry);
    RegisterFlowProfile(registry);
    RegisterFlowStartup(registry);
    RegisterLanguage(registry);
}

}  // namespace game
