/*
 * Collects the match components' registrations into one call, passing the same registry to each.
 * RegisterCircle is itself a group, so its components arrive through it and need no line of their
 * own here. A component registered by neither route cannot be found by name through this call.
 */
#include "game/flow/MatchFlowRegistration.h"

#include "game/flow/CircleRegistration.h"
#include "game/flow/GameControlReceiver.h"
#include "game/flow/IslandWorld.h"
#include "game/flow/LandTriggerOffline.h"
#include "game/flow/MatchControllerBase.h"
#include "game/flow/Plane.h"
#include "game/flow/SingledModeContraled.h"
#include "game/flow/SrealControlSyem.h"
#include "game/flow/loot/LootRegistration.h"

namespace game {

void RegisterMatchFlow(engine::TypeRegistry& reg) {
    RegisterSrealControlSyem(reg);
    RegisterGameControlReceiver(reg);
    RegisterSingledModeContraled(reg);
    RegisterLandTriggerOffline(reg);
    RegisterPlane(reg);
    RegisterIslandWorld(reg);
    RegisterCircle(reg);
    RegisterLoot(reg);
}

}  // namespace game
