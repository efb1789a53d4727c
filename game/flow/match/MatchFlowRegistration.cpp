/*
 * Lets a caller register the whole match flow with one call: RegisterMatchFlow hands the same
 * registry to each feature's own register function in turn, so a new component of the flow needs
 * its call added to this list.
 */
#include "game/flow/match/MatchFlowRegistration.h"

#include "game/flow/circle/CircleRegistration.h"
#include "game/flow/loot/LootRegistration.h"
#include "game/flow/match/GameControlReceiver.h"
#include "game/flow/match/IslandWorld.h"
#include "game/flow/match/MatchControllerBase.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/flow/plane/LandTriggerOffline.h"
#include "game/flow/plane/Plane.h"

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
