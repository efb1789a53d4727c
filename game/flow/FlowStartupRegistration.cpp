#include "game/flow/FlowStartupRegistration.h"

#include "game/flow/KeepAcrossLoads.h"
#include "game/flow/LinkManager.h"
#include "game/flow/LoadMain.h"
#include "game/flow/ScreenResolutionController.h"

namespace game {

void RegisterFlowStartup(engine::TypeRegistry& reg) {
    RegisterScreenResolutionController(reg);
    RegisterLinkManager(reg);
    RegisterLoadMain(reg);
    RegisterKeepAcrossLoads(reg);
}

}  // namespace game
