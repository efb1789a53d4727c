/*
 * Fills a type registry with component types, fields and methods by calling one registration
 * function per module. Nothing is kept here: the registry passed in is the sole state, so a second
 * registry needs its own call. A module whose function is left out of the list has its types
 * unknown to content loaded through that registry.
 */
#include "game/GameTypes.h"

#include "engine/anim/Anim.h"
#include "engine/audio/Audio.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"
#include "game/character/CharacterRegistration.h"
#include "game/flow/match/MatchFlowRegistration.h"
#include "game/flow/profile/FlowProfileRegistration.h"
#include "game/flow/props/PropsRegistration.h"
#include "game/flow/startup/FlowStartupRegistration.h"
#include "game/legacy/LegacyPlayer.h"
#include "game/legacy/tanks/TanksRegistration.h"
#include "game/opponents/OpponentsRegistration.h"
#include "game/ui/account/AccountRegistration.h"
#include "game/ui/hud/HudRegistration.h"
#include "game/ui/language/LanguageRegistration.h"
#include "game/ui/lobby/LobbyRegistration.h"
#include "game/ui/shop/ShopRegistration.h"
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
    // Networking sits with the engine modules because game components use it: CharacterControl,
    // for one, looks up a net::NetworkView beside itself.
    net::Register(registry);
    // The game's own.
    RegisterFlowProfile(registry);
    RegisterFlowStartup(registry);
    RegisterMatchFlow(registry);
    RegisterProps(registry);
    RegisterCharacter(registry);
    RegisterOpponents(registry);
    RegisterTanks(registry);
    RegisterLanguage(registry);
    RegisterAccount(registry);
    RegisterHud(registry);
    RegisterLobby(registry);
    RegisterShops(registry);
    RegisterLegacy(registry);
}

}  // namespace game
