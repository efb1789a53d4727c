/*
 * Turns shop results into widget changes for the skin panels, checking each reference first so
 * that an unset widget is skipped.
 */
#include "game/ui/shop/SkinPanelParts.h"

#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/ui/lobby/RealKaitngShow.h"

namespace game {

void ShowSkinCaption(const engine::Ref<Localization>& caption, std::string_view key) {
    Localization* widget = caption.Get();
    if (!widget) return;
    // The key is stored before SetText runs, since the call without an argument is not told which
    // caption to show. The empty key takes the other overload, which sets blank text directly.
    widget->Key = std::string(key);
    if (key.empty())
        widget->SetText(std::string_view{});
    else
        widget->SetText();
}

// A profile without a stored balance shows as 0 coins.
void ShowSkinMoney(const engine::Ref<engine::Text>& text) {
    if (engine::Text* widget = text.Get())
        widget->text = RealKaitngShow::GetMoneyStr(engine::PlayerPrefs::GetFloat(PrefKeys::Money, 0.0f));
}

void SetWidgetEnabled(const engine::Ref<engine::Text>& text, bool on) {
    if (engine::Text* widget = text.Get()) widget->SetEnabled(on);
}

void SetWidgetEnabled(const engine::Ref<engine::Image>& image, bool on) {
    if (engine::Image* widget = image.Get()) widget->SetEnabled(on);
}

}  // namespace game
