#pragma once
// RealKaitngShow: the lobby's switchboard. It opens and closes the lobby's panels (skins, coins,
// career, account information, parachute, lost-connection notice, account), starts a match
// from the play buttons, and keeps the 3-D preview of the chosen character.
//
// Preview: a copy of players["Skin"] created at playerPos (position and rotation), placed at
// local (x, -330, z) with scale 200, x being 0 beside the main menu and -344 beside the skin
// panel. The skin shops replace it (PlayerChange) and hide or show it (SetPlayActiveStatus).
// A "Skin" outside the template list (a hand-edited profile, a shop with more entries than
// the lobby) leaves the lobby without a preview and logs it, rather than reading past the list.
//
// Coin labels: GetMoneyStr rounds to whole coins (half away from zero) and groups thousands
// with ',' ("12,500"); anything that rounds to zero, fractions included, and anything not
// finite shows "0", so a label is never empty.
//
// The lobby runs without the room connector (a test scene, a lobby opened on its own): the
// play mode is then simply not recorded, and without the sound bank the buttons are silent.
// Panels the scene leaves unset are skipped. Every operation acts on the current context.
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Object.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/FieldCodec.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class RealKaitngShow : public engine::Component {
  public:
    // The lobby of the current context, set at creation.
    static engine::Ref<RealKaitngShow>& Instance();

    // --- Set in the scene ------------------------------------------------------------------
    engine::Ref<engine::GameObject> gliderPanel;      // the skin panel (ChangeSkinel)
    engine::Ref<engine::GameObject> getDiamondPanel;  // the coin panel
    engine::Ref<engine::GameObject> mainPanel;        // the main menu
    engine::Ref<engine::GameObject> sourcePanel;      // the career panel
    engine::Ref<engine::GameObject> userInfoPanel;    // the account information panel
    engine::Ref<engine::GameObject> parachutePanel;
    engine::Ref<engine::GameObject> disconnectPanel;  // the lost-connection notice
    engine::Ref<engine::GameObject> loginPanel;       // the account panel
    std::vector<engine::Template> players;            // character templates by skin number
    engine::Ref<engine::Transform> playerPos;         // where the preview is created
    // --- Run time ----------------------------------------------------------------------------
    engine::Ref<engine::GameObject> player;  // the preview, or none

    static constexpr float PreviewMenuX = 0.0f;
    static constexpr float PreviewSkinX = -344.0f;
    static constexpr float PreviewY = -330.0f;
    static constexpr float PreviewScale = 200.0f;

    void Awake() override;
    void OnDestroy() override;

    // Whole coins with thousands separators; "0" for anything that rounds to zero.
    static std::string GetMoneyStr(float MoneyValue);

    // Play buttons: type 0 online, anything else offline (solo).
    void KeitLabtBetm(int type);
    void ChangeSkinel();
    void GetExtraletb();
    void SetlSkiemdShowd();
    void SetUmberalPsel(bool Value);
    void PlayerChange(int index);
    void SetPlayActiveStatus(bool Value);
    void OnShopLoginBtnDown();
    void closeUserInfoPanel();
    void showRankBtn();

    // Destroys the preview and creates players["Skin"] placed at (x, -330, z), scale 200.
    void RebuildPreview(float x);

  private:
    void DestroyPreview();
    // A copy of players[index] at playerPos; null (logged) when there is none to copy.
    engine::GameObject* CreatePreview(int index);
};

// The sound bank's click, when the scene has a bank.
void PlayButtonClick();
// Shows or hides an optional scene object.
void SetPanelActive(const engine::Ref<engine::GameObject>& panel, bool active);
// True when an optional scene object is set and active.
bool PanelShown(const engine::Ref<engine::GameObject>& panel);

// Registers RealKaitngShow's configurable fields and the methods called on it by name.
void RegisterRealKaitngShow(engine::TypeRegistry& registry);

}  // namespace game
