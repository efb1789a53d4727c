/*
 * Registers four startup components directly, rather than through a function for each. The quoted
 * strings are lookup keys, separate from the C++ member names beside them. Renaming a member
 * leaves its key intact, but changing a string breaks whatever refers to the old one, so unusual
 * spellings must be kept exactly.
 */
#include "game/flow/FlowStartupRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "game/flow/KeepAcrossLoads.h"
#include "game/flow/LinkManager.h"
#include "game/flow/LoadMain.h"
#include "game/flow/ScreenResolutionController.h"

namespace game {

void RegisterFlowStartup(engine::TypeRegistry& reg) {
    reg.Component<ScreenResolutionController>("ScreenResolutionController")
        .Field("scaleWidth", &ScreenResolutionController::scaleWidth)
        .Field("scaleHeight", &ScreenResolutionController::scaleHeight)
        .Field("promotionLink", &ScreenResolutionController::promotionLink);
    reg.Method<&ScreenResolutionController::SetResolution>("SetResolution");

    reg.Component<LinkManager>("LinkManager")
        .Field("soloMode", &LinkManager::soloMode)
        .Field("lobbyName", &LinkManager::lobbyName)
        .Field("randomStr", &LinkManager::randomStr);
    // These entries let the methods be reached by name, so a text search for direct C++ calls may
    // not show every use.
    reg.Method<&LinkManager::CreateOrJoinRoom>("CreateOrJoinRoom");
    reg.Method<&LinkManager::StartConnectToPhoton>("StartConnectToPhoton");
    reg.Method<&LinkManager::CloseGameRoom>("CloseGameRoom");

    reg.Component<LoadMain>("LoadMain")
        .Field("loadSlider", &LoadMain::loadSlider)
        .Field("loadText", &LoadMain::loadText)
        .Field("loadNumText", &LoadMain::loadNumText)
        .Field("GameModeStr", &LoadMain::GameModeStr);
    reg.Method<&LoadMain::delayActiveFun>("delayActiveFun");
    reg.Method<&LoadMain::ToSoloMode>("ToSoloMode");
    // Registered as a host callback, unlike the neighbouring methods, so it should not be folded
    // into the Method entries.
    reg.HostCallback<&LoadMain::ToGetSetingMode>("ToGetSetingMode");
    reg.Method<&LoadMain::StartLoadScence>("StartLoadScence");
    reg.Method<&LoadMain::ConnectTimeOut>("ConnectTimeOut");

    // Has no fields or named methods; registering the type is enough to attach it by name.
    reg.Component<KeepAcrossLoads>("KeepAcrossLoads");
}

}  // namespace game
