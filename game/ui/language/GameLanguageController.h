#pragma once
// GameLanguageController: the five language tables of a scene, and the one-time choice of the
// display language.
//
// One controller lives in every scene that shows localised texts; it is that scene's
// _Instance. At creation (Awake, so before any text widget's Start) it
//   1. stores "LanguageType" from the device's system language when the preference is absent
//      (an installation chooses once; later changes of the device language change nothing);
//   2. loads the tables English, Chinese, Japanese, Russian, Vietnamese from the text assets
//      "data/LanguageEN", "data/LanguageCH", "data/LanguageJP", "data/LanguagRussian",
//      "data/LanguagViet" (the last two spelt so on purpose). Each text is parsed once per
//      process (the content library keeps the parsed table) and copied into the controller;
//      a table that did not read is reported by every controller that loads it.
//
// System language: a headless process has no phone setting, so the POSIX locale environment
// stands in for it: the first non-empty of LC_ALL, LC_MESSAGES, LANG, read as plain strings
// (the process never adopts the locale). Its language part ("zh" of "zh_TW.UTF-8") decides:
// zh (any script or region) gives "Chinese", ja "Japanese", ru "Russian", vi "Vietnamese",
// anything else, "C", "POSIX" or nothing gives "English".
//
// Reading a table (GetJsonData): line feeds are removed before parsing, so a text with a raw
// line break inside a string still reads as one line; a CR-LF pair counts as one line feed,
// so CR-LF files read exactly as LF files do. The JSON reader decodes \u escapes (surrogate
// pairs included) to UTF-8 and skips a UTF-8 byte-order mark. A member that occurs twice keeps
// its last value. A string value is taken unchanged, any other value as its JSON text. An
// asset that is missing or not one JSON object is logged and leaves its table empty.
//
// Look-ups (Text): a table is chosen by exact, case-sensitive language name; every other
// value reads the English table. An empty key gives an empty text; a key the table lacks
// gives an empty text and one warning per language and key (never a crash).
//
// languageChangeEvent is the widgets' refresh hook; nothing in the game raises it.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "game/shared/Delegates.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class GameLanguageController : public engine::Component {
  public:
    using Table = std::map<std::string, std::string, std::less<>>;

    // The controller of the current scene (per context), set at creation.
    static engine::Ref<GameLanguageController>& _Instance();

    // Fonts by the UI's font index: [0] every language but Chinese, [1] Chinese.
    std::vector<int> _font;
    LanguageChangeHandler languageChangeEvent;
    Table LanguageEN;
    Table LanguageCH;
    Table LanguageJP;
    Table LanguageRussian;
    Table LanguageViet;

    void Awake() override;
    void OnDestroy() override;

    // Line feeds removed, then parsed as one JSON object; an empty object (logged) when the
    // text is not one.
    static nlohmann::json GetJsonData(std::string_view Text);

    // The table a stored language name selects (English for every unknown name).
    const Table& TableFor(std::string_view languageType) const;
    // The text of `key` in `languageType`; empty for an empty or missing key (missing: logged).
    std::string Text(std::string_view languageType, std::string_view key);

    // Stores "LanguageType" from the system language unless it is already stored.
    static void ChooseLanguage();
    // The language name ("Chinese", ..., "English") a POSIX locale string selects.
    static std::string LanguageForLocale(std::string_view locale);
    // The process's locale: the first non-empty of LC_ALL, LC_MESSAGES, LANG (empty if none).
    static std::string SystemLocale();

    // The languages and their text assets, in load order.
    static const std::vector<std::pair<std::string, std::string>>& TableAssets();

  private:
    void LoadTables();

    std::set<std::string, std::less<>> reportedMissing_;
};

// Registers GameLanguageController's configurable fields and the methods called on it by name.
void RegisterGameLanguageController(engine::TypeRegistry& registry);

}  // namespace game
