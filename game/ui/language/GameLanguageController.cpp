#include "game/ui/language/GameLanguageController.h"

#include <cctype>
#include <cstdlib>

#include "engine/core/base/Log.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/profile/PrefKeys.h"

namespace game {

namespace {

// The table a language name selects; shared by the const and non-const callers.
template <class Controller>
auto& SelectTable(Controller& c, std::string_view languageName) {
    if (languageName == "Chinese") return c.LanguageCH;
    if (languageName == "Japanese") return c.LanguageJP;
    if (languageName == "Russian") return c.LanguageRussian;
    if (languageName == "Vietnamese") return c.LanguageViet;
    return c.LanguageEN;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

engine::Ref<GameLanguageController>& GameLanguageController::_Instance() {
    return engine::InstanceSlot<GameLanguageController>();
}

const std::vector<std::pair<std::string, std::string>>& GameLanguageController::TableAssets() {
    static const std::vector<std::pair<std::string, std::string>> assets = {
        {"English", "data/LanguageEN"},     {"Chinese", "data/LanguageCH"},
        {"Japanese", "data/LanguageJP"},    {"Russian", "data/LanguagRussian"},
        {"Vietnamese", "data/LanguagViet"},
    };
    return assets;
}

void GameLanguageController::Awake() {
    _Instance() = this;
    ChooseLanguage();
    LoadTables();
}

void GameLanguageController::OnDestroy() {
    if (_Instance() == this) _Instance().Reset();
}

void GameLanguageController::ChooseLanguage() {
    if (engine::PlayerPrefs::HasKey(PrefKeys::LanguageType)) return;
    const std::string locale = SystemLocale();
    const std::string language = LanguageForLocale(locale);
    engine::LogInfo("Display language " + language + " chosen from the system locale \"" + locale + "\"");
    engine::PlayerPrefs::SetString(PrefKeys::LanguageType, language);
}

std::string GameLanguageController::SystemLocale() {
    // POSIX precedence for message texts; an empty variable counts as unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

std::string GameLanguageController::LanguageForLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier], or a BCP 47 tag such as zh-Hant.
    const size_t end = locale.find_first_of("_.@-");
    const std::string language = Lower(locale.substr(0, end));
    if (language == "zh") return "Chinese";
    if (language == "ja") return "Japanese";
    if (language == "ru") return "Russian";
    if (language == "vi") return "Vietnamese";
    return "English";
}

namespace {

// A language table as parsed from its text, with the error its reading reported (if any).
struct ParsedTable {
    GameLanguageController::Table table;
    std::string error;
};

// GetJsonData without the logging: the error comes back to the caller.
nlohmann::json ReadJsonData(std::string_view Text, std::string* error) {
    std::string oneLine;
    oneLine.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == '\n') continue;
        // A CR-LF pair is one line break: without this a CR-LF file would keep a CR inside any
        // string that spans lines, and JSON refuses raw control characters in strings.
        if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') continue;
        oneLine.push_back(Text[i]);
    }
    nlohmann::json parsed = nlohmann::json::parse(oneLine, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        *error = "Language table is not valid JSON";
        return nlohmann::json::object();
    }
    if (!parsed.is_object()) {
        *error = "Language table is not a JSON object";
        return nlohmann::json::object();
    }
    return parsed;
}

}  // namespace

nlohmann::json GameLanguageController::GetJsonData(std::string_view Text) {
    std::string error;
    nlohmann::json parsed = ReadJsonData(Text, &error);
    if (!error.empty()) engine::LogError(error);
    return parsed;
}

const GameLanguageController::Table& GameLanguageController::TableFor(std::string_view languageType) const {
    return SelectTable(*this, languageType);
}

void GameLanguageController::LoadTables() {
    const engine::ContentLibrary& content = engine::Context::Current().Content();
    for (const auto& [language, asset] : TableAssets()) {
        const std::string* text = content.Text(asset);
        if (!text) {
            engine::LogError("Language table \"" + asset + "\" is missing");
            continue;
        }
        // Parsed once per process; every controller copies the shared table.
        auto parsed = content.Parsed<ParsedTable>(asset, "language-table", [text] {
            ParsedTable out;
            const nlohmann::json data = ReadJsonData(*text, &out.error);
            for (const auto& [key, value] : data.items())
                out.table[key] = value.is_string() ? value.get<std::string>() : value.dump();
            return out;
        });
        if (!parsed->error.empty()) engine::LogError(parsed->error);
        Table& table = SelectTable(*this, language);
        if (table.empty())
            table = parsed->table;
        else
            for (const auto& [key, value] : parsed->table) table[key] = value;
    }
}

std::string GameLanguageController::Text(std::string_view languageType, std::string_view key) {
    if (key.empty()) return {};
    const Table& table = TableFor(languageType);
    auto it = table.find(key);
    if (it != table.end()) return it->second;
    // Which table was read: unknown language names read the English one.
    const std::string tableName = (&table == &LanguageEN) ? "English" : std::string(languageType);
    std::string reportKey = tableName + '\n' + std::string(key);
    if (reportedMissing_.insert(reportKey).second)
        engine::LogWarning("Language table " + tableName + " has no text for key \"" + std::string(key) +
                           "\"");
    return {};
}

void RegisterGameLanguageController(engine::TypeRegistry& reg) {
    reg.Component<GameLanguageController>("GameLanguageController")
        .Field("_font", &GameLanguageController::_font);
}

}  // namespace game
