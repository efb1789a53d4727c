/*
 * Fills a text widget from a key and answers look-ups for other code. Start subscribes the
 * refresh, sets font and style, then fills the widget; both SetText overloads get their text
 * through GetText, which passes the widget's language and the key to the scene's controller. Awake
 * must have found the Text component first, because the later steps write through that reference
 * and skip the write when it is empty.
 */
#include "game/ui/language/Localization.h"

#include "engine/core/base/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/ui/language/GameLanguageController.h"

namespace game {

namespace {

// The loading line's key, shown with trailing dots.
constexpr std::string_view kLoadingKey = "Loading";
constexpr std::string_view kChinese = "Chinese";

}  // namespace

void Localization::Awake() {
    text = GetComponent<engine::Text>();
}

void Localization::Start() {
    GameLanguageController* controller = GameLanguageController::_Instance().Get();
    if (controller) controller->languageChangeEvent.Subscribe(*this, [this] { SetText(); });
    const std::string& language = Language();
    if (engine::Text* widget = text.Get()) {
        const bool chinese = language == kChinese;
        if (controller) {
            const size_t fontIndex = chinese ? 1 : 0;
            // With a single listed font, a Chinese widget asks for index 1, fails this test and
            // keeps the font it already has.
            if (fontIndex < controller->_font.size()) widget->font = controller->_font[fontIndex];
        }
        widget->fontStyle = engine::FontStyle::Normal;
    }
    SetText();
}

const std::string& Localization::Language() {
    // The flag, not the string's content, marks the read as done, so a stored empty name is not
    // fetched again.
    if (!languageRead_) {
        languageType = engine::PlayerPrefs::GetString(PrefKeys::LanguageType,
                                                      std::string(PrefKeys::LanguageTypeDefault));
        languageRead_ = true;
    }
    return languageType;
}

std::string Localization::GetText(std::string_view TextKey) {
    if (TextKey.empty()) return {};
    GameLanguageController* controller = GameLanguageController::_Instance().Get();
    if (!controller) {
        if (!missingControllerLogged_) {
            engine::LogError("Localization on \"" + name() + "\": no GameLanguageController in the scene");
            missingControllerLogged_ = true;
        }
        return {};
    }
    return controller->Text(Language(), TextKey);
}

void Localization::SetText() {
    if (Key.empty()) return;
    std::string value = GetText(Key);
    // The dots are added after the look-up, so a missing "Loading" text still shows "...". The
    // overload that takes a key adds none.
    if (Key == kLoadingKey) value += "...";
    if (engine::Text* widget = text.Get()) widget->text = std::move(value);
}

void Localization::SetText(std::string_view TextKey) {
    std::string value = GetText(TextKey);
    if (engine::Text* widget = text.Get()) widget->text = std::move(value);
}

void RegisterLocalization(engine::TypeRegistry& reg) {
    reg.Component<Localization>("Localization").Field("Key", &Localization::Key);
}

}  // namespace game
