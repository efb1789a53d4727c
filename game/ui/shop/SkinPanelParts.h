#pragma once
// Small helpers the three skin panels share for their widgets (all tolerate an unset widget:
// a scene may leave one out).
#include <string_view>

#include "engine/core/objects/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/language/Localization.h"

namespace game {

// Shows the caption of `key` (the key is kept on the widget, so a widget that has not started
// yet fills itself with it); an empty key empties the caption.
void ShowSkinCaption(const engine::Ref<Localization>& caption, std::string_view key);
// "Money" through the lobby's coin format.
void ShowSkinMoney(const engine::Ref<engine::Text>& text);
void SetWidgetEnabled(const engine::Ref<engine::Text>& text, bool on);
void SetWidgetEnabled(const engine::Ref<engine::Image>& image, bool on);

}  // namespace game
