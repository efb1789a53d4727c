#pragma once
// Localization: the component on a text widget that fills the widget from its key in the
// display language, and serves look-ups by key for code that builds texts.
//
// The widget's language is read from "LanguageType" (default "English") on first need, by its
// Start or by an earlier GetText from other code, and kept for the widget's life: the language
// is fixed after the first start, so a widget never switches mid-scene. Texts come from the
// scene's GameLanguageController (GameLanguageController.h has the table rules). Without a
// controller in the scene every look-up gives an empty text and one logged error; a widget
// without a Text component still answers look-ups.
//
// Before its first frame a widget subscribes its SetText to the controller's
// languageChangeEvent, sets the text's font (_font[1] for Chinese, _font[0] otherwise, when the
// controller lists them) and normal style, and fills itself from Key. The key "Loading" shows
// its text followed by "..." (the loading line's trailing dots).
#include <string>
#include <string_view>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "engine/ui/Text.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class Localization : public engine::Component {
  public:
    // The widget's key (scene data); empty for a widget whose text code sets.
    std::string Key;
    // The Text on the same object, found at creation.
    engine::Ref<engine::Text> text;
    // The language this widget reads, once read.
    std::string languageType;

    void Awake() override;
    void Start() override;

    // The text of TextKey in this widget's language; empty for an empty key.
    std::string GetText(std::string_view TextKey);
    // Fills the widget from Key (nothing when Key is empty).
    void SetText();
    // Fills the widget with the text of TextKey; an empty key empties it.
    void SetText(std::string_view TextKey);

  private:
    const std::string& Language();

    bool languageRead_ = false;
    bool missingControllerLogged_ = false;
};

// Registers Localization's configurable fields and the methods called on it by name.
void RegisterLocalization(engine::TypeRegistry& registry);

}  // namespace game
