/*
 * Passes one type registry to the register function of each start-up component; a component added
 * to this folder needs its own call here.
 */
#include "game/flow/startup/FlowStartupRegistration.h"

#include "game/flow/startup/KeepAcrossLoads.h"
#include "game/flow/startup/LinkManager.h"
#include "game/flow/startup/LoadMain.h"
#include "game/flow/startup/ScreenResolutionController.h"

namespace game {

void RegisterFlowStartup(engine::TypeRegistry& reg) {
    RegisterScreenResolutionController(reg);
    RegisterLinkManager(reg);
    RegisterLoadMain(reg);
    RegisterKeepAcrossLoads(reg);
}

}  // namespace game
