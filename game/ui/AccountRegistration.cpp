/*
 * Binds the backend data component and the account panel to the string names that content uses.
 * Each component gets its fields in one chain, and the panel's button handlers follow as methods
 * that are looked up by name.
 */
#include "game/ui/AccountRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "game/ui/InfoPlayfabLogined.h"
#include "game/ui/PlayFabController.h"

namespace game {

void RegisterAccount(engine::TypeRegistry& registry) {
    // This component gets fields only; none of its methods is made callable by name here.
    registry.Component<PlayFabController>("PlayFabController")
        .Field("LoginObj", &PlayFabController::LoginObj)
        .Field("LoadingObj", &PlayFabController::LoadingObj)
        .Field("titleId", &PlayFabController::titleId);

    registry.Component<InfoPlayfabLogined>("InfoPlayfabLogined")
        .Field("LoginObj", &InfoPlayfabLogined::LoginObj)
        .Field("RegisterObj", &InfoPlayfabLogined::RegisterObj)
        .Field("LoginUserId", &InfoPlayfabLogined::LoginUserId)
        .Field("LoginPassword", &InfoPlayfabLogined::LoginPassword)
        .Field("RegisterUserId", &InfoPlayfabLogined::RegisterUserId)
        .Field("RegisterPassword", &InfoPlayfabLogined::RegisterPassword)
        .Field("RegisterPasswordConfirm", &InfoPlayfabLogined::RegisterPasswordConfirm)
        .Field("LoginTipText", &InfoPlayfabLogined::LoginTipText)
        .Field("RegisterTipText", &InfoPlayfabLogined::RegisterTipText)
        .Field("ShowPasswordToggle", &InfoPlayfabLogined::ShowPasswordToggle);
    // The handler itself is a template argument, so a removed method stops the build. The string
    // is matched only at lookup, so it has to stay equal to what the scene's buttons use, odd
    // spellings included.
    registry.Method<&InfoPlayfabLogined::OnLoginBtnDown>("OnLoginBtnDown");
    registry.Method<&InfoPlayfabLogined::OnRegisterBtnDown>("OnRegisterBtnDown");
    registry.Method<&InfoPlayfabLogined::QuickReigseBtdm>("QuickReigseBtdm");
    registry.Method<&InfoPlayfabLogined::OnLoginViewRegisterBtnDown>("OnLoginViewRegisterBtnDown");
    registry.Method<&InfoPlayfabLogined::OnRegisterBackBtnDown>("OnRegisterBackBtnDown");
    registry.Method<&InfoPlayfabLogined::OnLoginBackBtnDown>("OnLoginBackBtnDown");
}

}  // namespace game
