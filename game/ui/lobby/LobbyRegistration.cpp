/*
 * Passes one registry through the register function of each of the ten lobby components included
 * above, so a single call to RegisterLobby makes their fields and named methods known. A component
 * added to the lobby needs its include and its own call here.
 */
#include "game/ui/lobby/LobbyRegistration.h"

#include "game/ui/lobby/AniControl.h"
#include "game/ui/lobby/ClickButtonToWeb.h"
#include "game/ui/lobby/DisconnectPanel.h"
#include "game/ui/lobby/MangerCaseSteded.h"
#include "game/ui/lobby/QuyuBuyPanel.h"
#include "game/ui/lobby/RealKaitngShow.h"
#include "game/ui/lobby/SliderControl.h"
#include "game/ui/lobby/SourcePanelManager.h"
#include "game/ui/lobby/UIManager.h"
#include "game/ui/lobby/UserDetailshow.h"

namespace game {

void RegisterLobby(engine::TypeRegistry& reg) {
    RegisterRealKaitngShow(reg);
    RegisterMangerCaseSteded(reg);
    RegisterQuyuBuyPanel(reg);
    RegisterSourcePanelManager(reg);
    RegisterUserDetailshow(reg);
    RegisterDisconnectPanel(reg);
    RegisterAniControl(reg);
    RegisterSliderControl(reg);
    RegisterUIManager(reg);
    RegisterClickButtonToWeb(reg);
}

}  // namespace game
