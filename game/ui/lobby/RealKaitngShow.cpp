/*
 * Switches the lobby's panels and keeps a single character preview in player. Button handlers show
 * and hide panels through the null-tolerant helpers SetPanelActive and PanelShown, and take the
 * panels' own active state as the record of what is open. RebuildPreview draws the stored "Skin",
 * while PlayerChange shows a given index without storing it; both go through DestroyPreview and
 * CreatePreview, so an old copy is gone before a new one is held. KeitLabtBetm is the way into a
 * match and depends on MangerCaseSteded for the name check.
 */
#include "game/ui/lobby/RealKaitngShow.h"

#include <cmath>
#include <cstdio>

#include "engine/core/base/Log.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/BackendService.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/profile/AudioClipManager.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/flow/startup/LinkManager.h"
#include "game/flow/startup/SendToAndroid.h"
#include "game/ui/lobby/MangerCaseSteded.h"

namespace game {

void PlayButtonClick() {
    if (AudioClipManager* bank = AudioClipManager::Instance().Get()) bank->PlayClick();
}

void SetPanelActive(const engine::Ref<engine::GameObject>& panel, bool active) {
    if (engine::GameObject* go = panel.Get()) go->SetActive(active);
}

bool PanelShown(const engine::Ref<engine::GameObject>& panel) {
    engine::GameObject* go = panel.Get();
    return go && go->activeSelf();
}

engine::Ref<RealKaitngShow>& RealKaitngShow::Instance() {
    return engine::InstanceSlot<RealKaitngShow>();
}

std::string RealKaitngShow::GetMoneyStr(float MoneyValue) {
    // Handled before the rounding, because infinity or NaN would otherwise be printed as letters
    // and then grouped like digits.
    if (!std::isfinite(MoneyValue)) return "0";
    // std::round rounds half away from zero, as the "#,###" pattern does.
    double whole = std::round(static_cast<double>(MoneyValue));
    // Also catches negative zero: -0.4 rounds to -0, which equals 0, so the label reads "0" and
    // not "-0".
    if (whole == 0) return "0";
    char digits[64];
    // The largest float has 39 digits before the point, so 64 bytes are enough. The sign is left
    // out here and put back below, so that it does not count as a digit when grouping.
    std::snprintf(digits, sizeof digits, "%.0f", std::fabs(whole));
    std::string plain = digits;
    std::string out = whole < 0 ? "-" : "";
    // The first group takes the digits left over from groups of three, or a full three when none
    // are left over. 12500 has 5 digits, so lead is 2 and the loop adds ",500" to "12"; 123456 has
    // lead 3 and becomes "123,456".
    size_t lead = plain.size() % 3 == 0 ? 3 : plain.size() % 3;
    out += plain.substr(0, lead);
    for (size_t i = lead; i < plain.size(); i += 3) {
        out += ',';
        out += plain.substr(i, 3);
    }
    return out;
}

void RealKaitngShow::Awake() {
    Instance() = this;
    // A match may have turned these contacts off; the lobby's characters need them again.
    engine::Physics::IgnoreLayerCollision(9, 13, false);
    RebuildPreview(PreviewMenuX);
    // Only opens the notice; the stored flag is read here and not cleared.
    if (engine::PlayerPrefs::GetInt(PrefKeys::isDisconnect, 0) == 1) SetPanelActive(disconnectPanel, true);
}

void RealKaitngShow::OnDestroy() {
    // A lobby created later may already own the slot, and it must not be emptied by the old one
    // going away.
    if (Instance().Get() == this) Instance().Reset();
}

// The mode is recorded before the name is checked, so soloMode is already set when LoadingScene
// loads, and it stays set if the start is refused for lack of a name. Type 0 gives soloMode false;
// 1 or 2 gives true.
void RealKaitngShow::KeitLabtBetm(int type) {
    if (LinkManager* link = LinkManager::_instance().Get())
        link->soloMode = type != 0;
    else
        engine::LogInfo("RealKaitngShow: no room connector; the play mode is not recorded");
    PlayButtonClick();
    MangerCaseSteded* names = MangerCaseSteded::Instance().Get();
    if (names && names->enterName) {
        engine::Context::Current().LoadScene("LoadingScene");
    } else if (names) {
        names->SetTip("PLEASE ENTER");
    } else {
        engine::LogWarning("RealKaitngShow: no name entry in the lobby; the match is not started");
    }
}

void RealKaitngShow::ChangeSkinel() {
    PlayButtonClick();
    // Both branches rebuild the preview, since it stands at a different x beside each panel.
    // Rebuilding also rereads "Skin", so a character that was merely tried on through PlayerChange
    // gives way to the stored one.
    if (PanelShown(gliderPanel)) {
        RebuildPreview(PreviewMenuX);
        SetPanelActive(mainPanel, true);
        SetPanelActive(gliderPanel, false);
    } else {
        RebuildPreview(PreviewSkinX);
        SetPanelActive(mainPanel, false);
        SetPanelActive(gliderPanel, true);
        SendToAndroid& host = SendToAndroid::Instance();
        host.SendToAndroidWithItemInfo(host.UpgradeScene);
    }
}

void RealKaitngShow::GetExtraletb() {
    PlayButtonClick();
    // Opening the coin panel closes the main, parachute, skin and career panels and removes the
    // preview. Closing it returns to the main menu, whichever of those panels was open before, and
    // creates the preview anew.
    if (!PanelShown(getDiamondPanel)) {
        SetPanelActive(getDiamondPanel, true);
        SetPanelActive(mainPanel, false);
        SetPanelActive(parachutePanel, false);
        SetPanelActive(gliderPanel, false);
        SetPanelActive(sourcePanel, false);
        DestroyPreview();
    } else {
        SetPanelActive(getDiamondPanel, false);
        SetPanelActive(mainPanel, true);
        RebuildPreview(PreviewMenuX);
    }
}

void RealKaitngShow::SetlSkiemdShowd() {
    PlayButtonClick();
    // FindService may give null, which counts as not signed in. A signed-in player gets the
    // account information, which this button only opens and closeUserInfoPanel hides; otherwise
    // the same button toggles the career panel.
    auto* backend = engine::Context::Current().FindService<engine::BackendService>();
    if (backend && backend->IsSignedIn())
        SetPanelActive(userInfoPanel, true);
    else
        SetPanelActive(sourcePanel, !PanelShown(sourcePanel));
}

// Passing false closes the skin panel too and goes back to the main menu. Passing true leaves the
// other panels alone.
void RealKaitngShow::SetUmberalPsel(bool Value) {
    if (!Value) {
        SetPanelActive(gliderPanel, false);
        SetPanelActive(mainPanel, true);
    }
    SetPanelActive(parachutePanel, Value);
    // Tests the panel rather than Value: in a scene without a parachute panel PanelShown is false,
    // so the preview is rebuilt even when Value is true.
    if (!PanelShown(parachutePanel)) RebuildPreview(PreviewMenuX);
}

// The copy keeps the position, rotation and scale it was created with; the menu and skin offsets
// are applied only in RebuildPreview.
void RealKaitngShow::PlayerChange(int index) {
    DestroyPreview();
    player = CreatePreview(index);
}

void RealKaitngShow::SetPlayActiveStatus(bool Value) {
    if (engine::GameObject* go = player.Get()) go->SetActive(Value);
}

void RealKaitngShow::OnShopLoginBtnDown() {
    SetPanelActive(loginPanel, true);
}

void RealKaitngShow::closeUserInfoPanel() {
    SetPanelActive(userInfoPanel, false);
}

void RealKaitngShow::showRankBtn() {
    SendToAndroid& host = SendToAndroid::Instance();
    host.SendToAndroidWithItemInfo(host.RankBtn);
}

void RealKaitngShow::RebuildPreview(float x) {
    DestroyPreview();
    engine::GameObject* copy = CreatePreview(engine::PlayerPrefs::GetInt(PrefKeys::Skin, 0));
    // Assigned before the null test, so player is empty, not stale, when there is no template for
    // the stored skin.
    player = copy;
    if (!copy) return;
    engine::Transform& t = copy->transform();
    // Sets x and y and keeps the copy's own local z.
    t.SetLocalPosition({x, PreviewY, t.localPosition().z});
    t.SetLocalScale({PreviewScale, PreviewScale, PreviewScale});
}

void RealKaitngShow::DestroyPreview() {
    if (engine::GameObject* go = player.Get()) engine::Destroy(*go);
    // Drops the reference at once, so SetPlayActiveStatus finds no preview to act on until a new
    // one is assigned.
    player.Reset();
}

engine::GameObject* RealKaitngShow::CreatePreview(int index) {
    // With three templates, indexes 0 to 2 pass. The negative test must come before the cast to
    // size_t, which would turn -1 into a huge index. A slot whose template is empty is treated
    // like a missing one.
    if (index < 0 || index >= static_cast<int>(players.size()) ||
        players[static_cast<size_t>(index)].empty()) {
        engine::LogWarning("RealKaitngShow: no character template for skin " + std::to_string(index) +
                           "; the lobby shows no preview");
        return nullptr;
    }
    engine::Vector3 position{};
    engine::Quaternion rotation{};
    // Without a playerPos in the scene, the copy is created with the default position and rotation
    // set above.
    if (engine::Transform* at = playerPos.Get()) {
        position = at->position();
        rotation = at->rotation();
    }
    return engine::Instantiate(players[static_cast<size_t>(index)], position, rotation);
}

void RegisterRealKaitngShow(engine::TypeRegistry& reg) {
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
}

}  // namespace game
