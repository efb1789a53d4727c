#pragma once
// MangerCaseSteded: the lobby's name entry, glider toggle, coin text and short tips.
//
// At creation the name field takes "PlayerName"; on a first start (no name stored) the
// bot-name library draws one in the display language, which is shown and stored, so a new
// player can start a match at once. enterName records that a usable name is stored.
//
// Confirming a name checks, in this order: longer than the field's character limit
// ("NameTipTooLong"), containing a blank ("NameTipWrong"), empty ("NameTipPleaseEnter");
// otherwise it is stored ("NameTipSuccess"). Length counts characters, not bytes, so a
// Chinese name is measured by letters; a limit of 0 means the field has none. Blanks are the
// ASCII white-space characters, the no-break space and the ideographic (full-width) space
// that CJK input methods type.
//
// Whenever the menu is enabled: the coin text is refreshed, the parachute and glider models
// are hidden, the room connector's soloMode is cleared (when a connector exists) and the host
// is told item code MenuScene (0). Tips clear themselves 2 s after each SetTip; an earlier
// pending clean-up is not cancelled, as the shipped game behaves.
//
// The glider toggle is wired at creation (its change stores "UseGlider"), and before the
// first frame it shows the stored choice, which is then stored back as 1 or 0.
#include <string>
#include <string_view>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Object.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ui/language/Localization.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class MangerCaseSteded : public engine::Component {
  public:
    static engine::Ref<MangerCaseSteded>& Instance();

    // --- Set in the scene ------------------------------------------------------------------
    engine::Ref<engine::Toggle> gliderToggle;
    engine::Ref<engine::Text> money;
    engine::Ref<engine::InputField> nameInput;
    engine::Ref<Localization> tip;
    // --- Run time ----------------------------------------------------------------------------
    bool enterName = false;
    // --- Set in the scene ------------------------------------------------------------------
    engine::Ref<engine::GameObject> parachute;
    engine::Ref<engine::GameObject> glider;

    static constexpr float TipSeconds = 2.0f;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    void NicekdNamed();
    void SetUseGlider(engine::Toggle& GliderToggle);
    void SetTip(std::string tipKey);
    void CleanText();

    // The tip key a confirmed name gets: "NameTipTooLong", "NameTipWrong",
    // "NameTipPleaseEnter", or "NameTipSuccess" when the name is accepted.
    static std::string_view NameCheckTip(std::string_view name, int characterLimit);
    static bool ContainsBlank(std::string_view utf8);

  private:
    int toggleToken_ = 0;
};

// Registers MangerCaseSteded's configurable fields and the methods called on it by name.
void RegisterMangerCaseSteded(engine::TypeRegistry& registry);

}  // namespace game
