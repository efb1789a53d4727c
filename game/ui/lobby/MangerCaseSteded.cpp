/*
 * Keeps the player's name and glider choice in step between the lobby's widgets and PlayerPrefs.
 * Awake publishes the instance, wires the toggle and fills the name field; Start then restores the
 * toggle, and OnEnable refreshes the coin text and reports the menu to the host. A confirmed name
 * runs from NicekdNamed through NameCheckTip to SetTip, and CleanText blanks the tip later.
 * RealKaitngShow reads enterName through Instance() before it loads a match, so that flag must
 * stay true only while a usable name is stored.
 */
#include "game/ui/lobby/MangerCaseSteded.h"

#include "engine/core/base/Log.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/profile/NameLibrarySystem.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/flow/startup/LinkManager.h"
#include "game/flow/startup/SendToAndroid.h"
#include "game/ui/lobby/RealKaitngShow.h"

namespace game {

engine::Ref<MangerCaseSteded>& MangerCaseSteded::Instance() {
    return engine::InstanceSlot<MangerCaseSteded>();
}

// Scans the UTF-8 bytes in one pass. The range '\t' to '\r' covers tab, line feed, vertical tab,
// form feed and carriage return. The wide blanks are matched from their lead bytes C2 and E3,
// which can't occur inside another character, and the length tests keep a name cut off after a
// lead byte from being read past its end.
bool MangerCaseSteded::ContainsBlank(std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == ' ' || (c >= '\t' && c <= '\r')) return true;
        // U+00A0 no-break space (C2 A0) and U+3000 ideographic space (E3 80 80).
        if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xA0) return true;
        if (c == 0xE3 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
            static_cast<unsigned char>(s[i + 2]) == 0x80)
            return true;
    }
    return false;
}

// The first failing check decides the tip: with a limit of 5, "ab cdef" has 7 characters and gives
// "NameTipTooLong", although it also holds a blank. The returned views point at string literals,
// so they outlive the name passed in.
std::string_view MangerCaseSteded::NameCheckTip(std::string_view name, int characterLimit) {
    if (characterLimit > 0 && engine::InputField::CharacterCount(name) > static_cast<size_t>(characterLimit))
        return "NameTipTooLong";
    if (ContainsBlank(name)) return "NameTipWrong";
    if (name.empty()) return "NameTipPleaseEnter";
    return "NameTipSuccess";
}

void MangerCaseSteded::Awake() {
    Instance() = this;
    // Wired ahead of the name field check, so a scene with no name field still stores glider
    // changes. The listener captures this, which is why OnDestroy has to remove it with the saved
    // token.
    if (engine::Toggle* toggle = gliderToggle.Get())
        toggleToken_ = toggle->onValueChanged.AddListener([this](bool) {
            if (engine::Toggle* t = gliderToggle.Get()) SetUseGlider(*t);
        });
    engine::InputField* field = nameInput.Get();
    if (!field) {
        engine::LogError("MangerCaseSteded: the scene gives no name field");
        return;
    }
    // The stored name goes through the field first, and the tests below read the field's text
    // back, so they judge what the player sees rather than the raw stored string.
    field->SetTextWithoutNotify(engine::PlayerPrefs::GetString(PrefKeys::PlayerName));
    if (field->text().empty()) {
        if (NameLibrarySystem* library = NameLibrarySystem::Instance()) {
            field->SetTextWithoutNotify(library->GetNameBySystemLanguage());
            // The field's limit may have cut the drawn name: store what the field shows.
            engine::PlayerPrefs::SetString(PrefKeys::PlayerName, field->text());
        } else {
            engine::LogWarning(
                "MangerCaseSteded: no name library in the scene; the player must enter a name");
        }
    }
    // Stays false when neither the profile nor the library gave a name; RealKaitngShow then shows
    // a tip instead of loading the match.
    enterName = !field->text().empty();
}

void MangerCaseSteded::OnEnable() {
    if (engine::Text* label = money.Get())
        label->text = RealKaitngShow::GetMoneyStr(engine::PlayerPrefs::GetFloat(PrefKeys::Money, 0.0f));
    SetPanelActive(parachute, false);
    SetPanelActive(glider, false);
    if (LinkManager* link = LinkManager::_instance().Get()) link->soloMode = false;
    SendToAndroid& host = SendToAndroid::Instance();
    host.SendToAndroidWithItemInfo(host.MenuScene);
}

void MangerCaseSteded::Start() {
    engine::Toggle* toggle = gliderToggle.Get();
    if (!toggle) return;
    // Set without notifying, so the listener stays out of the restore and the explicit call below
    // does the storing. A stored 7, for example, shows the toggle off and is written back as 0.
    toggle->SetIsOnWithoutNotify(engine::PlayerPrefs::GetInt(PrefKeys::UseGlider, 0) == 1);
    SetUseGlider(*toggle);
}

void MangerCaseSteded::OnDestroy() {
    if (engine::Toggle* toggle = gliderToggle.Get()) toggle->onValueChanged.RemoveListener(toggleToken_);
    // Clears the slot only while it still holds this object, so a newer lobby that has already
    // taken it over keeps its registration.
    if (Instance().Get() == this) Instance().Reset();
}

// Stores the field's text only on "NameTipSuccess". A refused name leaves both the stored name and
// enterName as they were, so a player who already had a name can still start a match with it.
void MangerCaseSteded::NicekdNamed() {
    PlayButtonClick();
    engine::InputField* field = nameInput.Get();
    if (!field) return;
    std::string name = field->text();
    std::string_view tipKey = NameCheckTip(name, field->characterLimit());
    if (tipKey == "NameTipSuccess") {
        engine::PlayerPrefs::SetString(PrefKeys::PlayerName, name);
        enterName = true;
    }
    SetTip(std::string(tipKey));
}

void MangerCaseSteded::SetUseGlider(engine::Toggle& GliderToggle) {
    engine::PlayerPrefs::SetInt(PrefKeys::UseGlider, GliderToggle.isOn() ? 1 : 0);
}

void MangerCaseSteded::SetTip(std::string tipKey) {
    if (Localization* line = tip.Get()) line->SetText(tipKey);
    // The method is given by name, so this string must match the name registered for CleanText
    // below.
    Invoke("CleanText", TipSeconds);
}

void MangerCaseSteded::CleanText() {
    if (Localization* line = tip.Get()) line->SetText(std::string_view{});
}

void RegisterMangerCaseSteded(engine::TypeRegistry& reg) {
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
}

}  // namespace game
