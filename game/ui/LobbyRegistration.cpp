/*
 * Registers the lobby's components, mostly in one pattern: a component with its content fields
 * chained on, then its handlers by name. Two entries differ: one handler is registered as a host
 * callback, and one handler name stands for two overloads. Components without fields are
 * registered as well, so that content can refer to them by type name.
 */
#include "game/ui/LobbyRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "game/ui/AniControl.h"
#include "game/ui/DisconnectPanel.h"
#include "game/ui/MangerCaseSteded.h"
#include "game/ui/QuyuBuyPanel.h"
#include "game/ui/RealKaitngShow.h"
#include "game/ui/SliderControl.h"
#include "game/ui/SourcePanelManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UserDetailshow.h"

namespace game {

void RegisterLobby(engine::TypeRegistry& reg) {
    reg.Component<RealKaitngShow>("RealKaitngShow")
        .Field("gliderPanel", &RealKaitngShow::gliderPanel)
        .Field("getDiamondPanel", &RealKaitngShow::getDiamondPanel)
        .Field("mainPanel", &RealKaitngShow::mainPanel)
        .Field("sourcePanel", &RealKaitngShow::sourcePanel)
        .Field("userInfoPanel", &RealKaitngShow::userInfoPanel)
        .Field("parachutePanel", &RealKaitngShow::parachutePanel)
        .Field("disconnectPanel", &RealKaitngShow::disconnectPanel)
        .Field("loginPanel", &RealKaitngShow::loginPanel)
        .Field("players", &RealKaitngShow::players)
        .Field("playerPos", &RealKaitngShow::playerPos);
    // These strings are the contract with whatever calls the handlers by name, so their spelling
    // has to change on both sides together.
    reg.Method<&RealKaitngShow::KeitLabtBetm>("KeitLabtBetm");
    reg.Method<&RealKaitngShow::ChangeSkinel>("ChangeSkinel");
    reg.Method<&RealKaitngShow::GetExtraletb>("GetExtraletb");
    reg.Method<&RealKaitngShow::SetlSkiemdShowd>("SetlSkiemdShowd");
    reg.Method<&RealKaitngShow::SetUmberalPsel>("SetUmberalPsel");
    reg.Method<&RealKaitngShow::PlayerChange>("PlayerChange");
    reg.Method<&RealKaitngShow::SetPlayActiveStatus>("SetPlayActiveStatus");
    reg.Method<&RealKaitngShow::OnShopLoginBtnDown>("OnShopLoginBtnDown");
    reg.Method<&RealKaitngShow::closeUserInfoPanel>("closeUserInfoPanel");
    reg.Method<&RealKaitngShow::showRankBtn>("showRankBtn");

    reg.Component<MangerCaseSteded>("MangerCaseSteded")
        .Field("gliderToggle", &MangerCaseSteded::gliderToggle)
        .Field("money", &MangerCaseSteded::money)
        .Field("nameInput", &MangerCaseSteded::nameInput)
        .Field("tip", &MangerCaseSteded::tip)
        .Field("parachute", &MangerCaseSteded::parachute)
        .Field("glider", &MangerCaseSteded::glider);
    reg.Method<&MangerCaseSteded::NicekdNamed>("NicekdNamed");
    reg.Method<&MangerCaseSteded::SetTip>("SetTip");
    reg.Method<&MangerCaseSteded::CleanText>("CleanText");

    reg.Component<QuyuBuyPanel>("QuyuBuyPanel").Field("money", &QuyuBuyPanel::money);
    reg.Method<&QuyuBuyPanel::VideoLevlBtr>("VideoLevlBtr");
    // This is the one handler here that is registered through HostCallback and not through Method,
    // so it is kept apart from the handlers that widgets call.
    reg.HostCallback<&QuyuBuyPanel::MenuAndroidSed>("MenuAndroidSed");

    reg.Component<SourcePanelManager>("SourcePanelManager")
        .Field("money", &SourcePanelManager::money)
        .Field("firstCount", &SourcePanelManager::firstCount)
        .Field("killSource", &SourcePanelManager::killSource)
        .Field("allSource", &SourcePanelManager::allSource);

    reg.Component<UserDetailshow>("UserDetailshow").Field("NameText", &UserDetailshow::NameText);

    // The panel needs no fields, because its handler works on the object that carries the
    // component.
    reg.Component<DisconnectPanel>("DisconnectPanel");
    reg.Method<&DisconnectPanel::OnCloseBtnDown>("OnCloseBtnDown");

    // Neither fields nor methods: the registration only makes the type known by name.
    reg.Component<AniControl>("AniControl");

    reg.Component<SliderControl>("SliderControl")
        .Field("sliderFills", &SliderControl::sliderFills)
        .Field("slider", &SliderControl::slider)
        .Field("sliderType", &SliderControl::sliderType);
    using FillByNumber = void (SliderControl::*)(int);
    using FillFromSlider = void (SliderControl::*)();
    // SliderFillChange is overloaded, so its bare address would be ambiguous as a template
    // argument; each cast picks one signature. Both go in under the same string and differ only in
    // their parameters: this one takes none, the next one an int.
    reg.Method<static_cast<FillFromSlider>(&SliderControl::SliderFillChange)>("SliderFillChange");
    reg.Method<static_cast<FillByNumber>(&SliderControl::SliderFillChange)>("SliderFillChange");

    // No fields here either, since the scene to load is a fixed name in UIManager.cpp.
    reg.Component<UIManager>("UIManager");
    reg.Method<&UIManager::LoadLoading>("LoadLoading");
}

}  // namespace game
