/*
 * Passes one type registry through the registration function of each engine module, then the
 * network service, then each game group. The functions add their types to the same registry, so
 * after the call it holds them all. No state is kept here.
 */
#include "game/GameTypes.h"

#include "engine/anim/Anim.h"
#include "engine/audio/Audio.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "game/flow/FlowProfileRegistration.h"
#include "game/flow/FlowStartupRegistration.h"
#include "game/flow/IslandWorld.h"
#include "game/flow/MatchFlowRegistration.h"
#include "game/ui/AccountRegistration.h"
#include "game/ui/HudRegistration.h"
#include "game/ui/LanguageRegistration.h"
#include "game/ui/LobbyRegistration.h"
#include "game/ui/ShopRegistration.h"
#include "net/NetworkService.h"

namespace game {

void RegisterGameTypes(engine::TypeRegistry& registry) {
    // The engine's modules first: game content uses their components.
    engine::RegisterAnim(registry);
    engine::RegisterAudio(registry);
    engine::RegisterNav(registry);
    engine::RegisterPhysics(registry);
    engine::RegisterRender(registry);
    engine::RegisterUi(registry);
    // The network service is registered after the engine modules and before the first game group.
    net::Register(registry);
    // The game's own.
    RegisterFlowProfile(registry);
    // A new game group needs its own call among these lines, or its types do not reach the
    // registry through this function.
    RegisterFlowStartup(registry);
    RegisterMatchFlow(registry);
    RegisterIslandWorld(registry);
    RegisterLanguage(registry);
    RegisterAccount(registry);
    RegisterHud(registry);
    RegisterLobby(registry);
    RegisterShops(registry);
}

}  // namespace game
