// The display language: its choice at first start, the tables and how they are read, and the
// text widgets that show them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/flow/profile/NameLibrarySystem.h"
#include "game/ui/language/GameLanguageController.h"
#include "game/ui/language/Localization.h"
#include "tests/support/SceneHelpers.h"
#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using game::GameLanguageController;
using game::Localization;

// Sets the locale variables for one test and puts the old values back after it.
class LocaleEnvironment {
  public:
    // The old values are copied into strings, because the pointer from getenv may stop being valid
    // once the environment changes. Clearing all three afterwards keeps the machine's own locale
    // out of the tests.
    LocaleEnvironment() {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
        }
        Set(nullptr, nullptr, nullptr);
    }
    ~LocaleEnvironment() {
        for (const auto& [name, value] : saved_) {
            // An unset variable is removed again instead of being set to an empty string, so the
            // process ends up as it was found.
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    // A null pointer unsets the variable, while "" sets it to an empty value; the first start test
    // needs both cases.
    void Set(const char* lcAll, const char* lcMessages, const char* lang) {
        const char* values[] = {lcAll, lcMessages, lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                setenv(kNames[i], values[i], 1);
            else
                unsetenv(kNames[i]);
        }
    }

  private:
    // The order must match the parameters of Set, which pairs names and values by index.
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::map<std::string, std::optional<std::string>> saved_;
};

std::shared_ptr<engine::ContentLibrary> GameContent() {
    return testsupport::LoadContentOrEmpty(BR_CONTENT_DIR);
}

// No controller is made here, so a test can set the locale or the stored language first. Both have
// to be in place before CreateController, which acts on them at once.
struct LanguageWorld {
    explicit LanguageWorld(std::shared_ptr<engine::ContentLibrary> content = GameContent())
        : world(game::RegisterGameTypes, std::move(content)), ctx(world.AddContext()) {
        ctx.Log().SetCapture(true);
    }
    GameLanguageController& CreateController(std::vector<int> fonts = {3, 7}) {
        engine::GameObject& object = ctx.CreateGameObject("GameLanguageController");
        // The object stays inactive while it is filled in, so that _font is set before the
        // controller wakes. Tests read the stored language and the tables right after this method
        // returns, without stepping a frame.
        object.SetActive(false);
        auto& controller = object.AddComponent<GameLanguageController>();
        controller._font = std::move(fonts);
        object.SetActive(true);
        return controller;
    }
    // A text widget with a key; its Start runs at the next frame.
    Localization& CreateWidget(const std::string& key, bool withText = true) {
        engine::GameObject& object = ctx.CreateGameObject("Label");
        object.SetActive(false);
        // The bold style and the placeholder are values the widget would not set by itself, so
        // tests can tell a filled widget from one that was left alone.
        if (withText) {
            auto& text = object.AddComponent<engine::Text>();
            text.fontStyle = engine::FontStyle::Bold;
            text.text = "placeholder";
        }
        auto& widget = object.AddComponent<Localization>();
        widget.Key = key;
        object.SetActive(true);
        return widget;
    }
    testsupport::TestWorld world;
    engine::Context& ctx;
};

// Only the language part in front of the region, encoding or modifier decides, and letter case is
// ignored: "RU_ru" gives Russian. That part must match as a whole, so "zhx" is not read as "zh",
// and whatever is not recognised gives English.
TEST(GameLanguageController, LocaleNamesTheLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"zh_TW.UTF-8", "Chinese"},  // Traditional
        {"zh_HK.Big5HKSCS", "Chinese"},
        {"zh_CN.UTF-8", "Chinese"},  // Simplified
        {"zh_SG", "Chinese"},
        {"zh-Hant", "Chinese"},
        {"zh", "Chinese"},
        {"ja_JP.UTF-8", "Japanese"},
        {"ja_JP.eucJP@euro", "Japanese"},
        {"ru_RU.UTF-8", "Russian"},
        {"RU_ru", "Russian"},
        {"vi_VN", "Vietnamese"},
        {"pt_BR.UTF-8", "English"},  // Portuguese
        {"pt_PT", "English"},
        {"en_US.UTF-8", "English"},
        {"C.UTF-8", "English"},
        {"POSIX", "English"},
        {"", "English"},        // none
        {"zhx_XX", "English"},  // only the whole language part counts
        {"jav_ID", "English"},
    };
    for (const auto& [locale, language] : cases)
        EXPECT_EQ(GameLanguageController::LanguageForLocale(locale), language) << locale;
}

// The variables are asked in the order LC_ALL, LC_MESSAGES, LANG, and the first one that is not
// empty wins. The result is written to the preferences under "LanguageType" when the controller is
// created.
TEST(GameLanguageController, FirstStartStoresTheSystemLanguageAndKeepsIt) {
    struct Case {
        const char *lcAll, *lcMessages, *lang;
        const char* stored;
    };
    const Case cases[] = {
        {nullptr, nullptr, "zh_TW.UTF-8", "Chinese"},
        {nullptr, nullptr, "zh_CN.UTF-8", "Chinese"},
        {nullptr, nullptr, "ja_JP.UTF-8", "Japanese"},
        {nullptr, nullptr, "ru_RU.UTF-8", "Russian"},
        {nullptr, nullptr, "vi_VN.UTF-8", "Vietnamese"},
        {nullptr, nullptr, "pt_BR.UTF-8", "English"},
        {nullptr, nullptr, nullptr, "English"},
        {"ja_JP.UTF-8", "ru_RU.UTF-8", "vi_VN", "Japanese"},  // LC_ALL first
        {"", "ru_RU.UTF-8", "vi_VN", "Russian"},              // an empty variable counts as unset
        {nullptr, nullptr, "", "English"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        LocaleEnvironment env;
        env.Set(c.lcAll, c.lcMessages, c.lang);
        LanguageWorld w;
        // A value left over from an earlier row would be kept and would hide what this row's
        // locale chooses, so each world has to begin without one.
        ASSERT_FALSE(engine::PlayerPrefs::HasKey("LanguageType"));
        GameLanguageController& first = w.CreateController();
        EXPECT_EQ(GameLanguageController::_Instance(), &first);
        EXPECT_EQ(engine::PlayerPrefs::GetString("LanguageType"), c.stored);

        // Once stored, a changed device language changes nothing.
        env.Set(nullptr, nullptr, "vi_VN.UTF-8");
        w.CreateController();
        EXPECT_EQ(engine::PlayerPrefs::GetString("LanguageType"), c.stored);
    }
}

// "Klingon" names no table, yet it stays in the preferences although the locale would give
// Japanese. The controller checks whether a value exists, not whether it is a known one.
TEST(GameLanguageController, AStoredValueIsNeverReplaced) {
    LocaleEnvironment env;
    env.Set(nullptr, nullptr, "ja_JP.UTF-8");
    LanguageWorld w;
    engine::PlayerPrefs::SetString("LanguageType", "Klingon");
    w.CreateController();
    EXPECT_EQ(engine::PlayerPrefs::GetString("LanguageType"), "Klingon");
}

// Names are compared exactly, including letter case and spaces: "japanese" and "Chinese " both
// fall back to the English table, as does an empty name.
TEST(GameLanguageController, StoredLanguageChoosesTheTable) {
    LanguageWorld w;
    GameLanguageController& controller = w.CreateController();
    // Confirms that the real content was loaded before the rows below rely on its keys.
    ASSERT_EQ(controller.LanguageEN.at("Loading"), "Loading");
    struct Case {
        const char* languageType;
        const GameLanguageController::Table* table;
    };
    const Case cases[] = {
        {"English", &controller.LanguageEN},      {"Chinese", &controller.LanguageCH},
        {"Japanese", &controller.LanguageJP},     {"Russian", &controller.LanguageRussian},
        {"Vietnamese", &controller.LanguageViet}, {"japanese", &controller.LanguageEN},
        {"CHINESE", &controller.LanguageEN},      {"Portuguese", &controller.LanguageEN},
        {"Chinese ", &controller.LanguageEN},     {"", &controller.LanguageEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languageType);
        // Comparing addresses proves that TableFor hands out the controller's own table, not a
        // copy or another table with equal texts.
        EXPECT_EQ(&controller.TableFor(c.languageType), c.table);
        EXPECT_EQ(controller.Text(c.languageType, "Winner"), c.table->at("Winner"));
    }
    // The five tables really differ.
    std::set<std::string> winners;
    // Six of the ten rows point at the English table, and the set folds equal texts together, so
    // five entries remain only if the tables have different texts for this key.
    for (const Case& c : cases) winners.insert(c.table->at("Winner"));
    EXPECT_EQ(winners.size(), 5u);
}

TEST(GameLanguageController, JsonIsReadAfterLineFeedsAreRemoved) {
    const nlohmann::json expected = {{"Loading", "Loading"}, {"Winner", "Winner!"}, {"Two", "ab"}};
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"one line", R"({"Loading": "Loading", "Winner": "Winner!", "Two": "ab"})"},
        {"LF", "{\n  \"Loading\": \"Loading\",\n  \"Winner\": \"Winner!\",\n  \"Two\": \"a\nb\"\n}\n"},
        {"CRLF",
         "{\r\n  \"Loading\": \"Loading\",\r\n  \"Winner\": \"Winner!\",\r\n  \"Two\": \"a\r\nb\"\r\n}\r\n"},
        {"BOM and CRLF",
         "\xEF\xBB\xBF{\r\n\"Loading\":\"Loading\",\"Winner\":\"Winner!\",\r\n\"Two\":\"ab\"}"},
        {"escapes", R"({"Loading": "\u004coading", "Winner": "Winner\u0021", "Two": "\u0061\u0062"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GameLanguageController::GetJsonData(c.text), expected);
    }
    // \u escapes become UTF-8, a surrogate pair one four-byte character.
    const nlohmann::json escaped = GameLanguageController::GetJsonData(
        R"({"k": "\u65e5\u672c\u8a9e \u0422\u0435\u043a\u0441\u0442 \ud83c\udfc6"})");
    EXPECT_EQ(escaped["k"], "日本語 Текст 🏆");
}

TEST(GameLanguageController, TableAssetsReadThroughContent) {
    auto content = std::make_shared<engine::ContentLibrary>();
    // A repeated key keeps its last value; other values are kept as JSON text.
    content->AddText("data/LanguageEN",
                     "{\r\n\"A\": \"first\",\r\n\"A\": \"last\",\r\n\"N\": 5,\r\n\"L\": [1, 2]\r\n}");
    content->AddText("data/LanguageCH", "{\"A\": \"\\u7532\"}");
    // This asset is valid JSON of the wrong kind and the next one does not parse at all. They log
    // different messages, and both leave their table empty without affecting the others.
    content->AddText("data/LanguageJP", "[\"not\", \"an object\"]");
    // The Russian and Vietnamese assets are looked up under "Languag" without the final e. The
    // names here and in the log check below must keep that spelling.
    content->AddText("data/LanguagRussian", "{\"A\": \"unterminated");
    // data/LanguagViet is missing.
    LanguageWorld w(content);
    GameLanguageController& controller = w.CreateController();

    // The parser keeps the last of two equal keys. Values that are not strings are written back as
    // compact JSON, so [1, 2] loses its space and becomes "[1,2]".
    EXPECT_EQ(controller.LanguageEN,
              (GameLanguageController::Table{{"A", "last"}, {"N", "5"}, {"L", "[1,2]"}}));
    EXPECT_EQ(controller.LanguageCH, (GameLanguageController::Table{{"A", "甲"}}));
    EXPECT_TRUE(controller.LanguageJP.empty());
    EXPECT_TRUE(controller.LanguageRussian.empty());
    EXPECT_TRUE(controller.LanguageViet.empty());
    EXPECT_TRUE(w.ctx.Log().Contains("not a JSON object"));
    EXPECT_TRUE(w.ctx.Log().Contains("not valid JSON"));
    EXPECT_TRUE(w.ctx.Log().Contains("data/LanguagViet"));
}

// An empty key counts as a request for no text and logs nothing, while an unknown key also gives
// "" but leaves a line in the log.
TEST(GameLanguageController, EmptyAndMissingKeysGiveEmptyTexts) {
    LanguageWorld w;
    GameLanguageController& controller = w.CreateController();
    EXPECT_EQ(controller.Text("English", ""), "");
    EXPECT_FALSE(w.ctx.Log().Contains("no text"));

    EXPECT_EQ(controller.Text("Japanese", "NoSuchKey"), "");
    // The same lookup runs a second time on purpose, so that the count below can show that the
    // repeat is not logged.
    EXPECT_EQ(controller.Text("Japanese", "NoSuchKey"), "");
    int lines = 0;
    for (const engine::LogLine& line : w.ctx.Log().Captured())
        if (line.text.find("NoSuchKey") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1) << "a missing key is logged once";
}

// The first frame runs the widget's Start, which reads the stored language, fills the text, picks
// the font and resets the style. Chinese takes the second entry of _font, here 7, and other
// languages the first, here 3. "Martian" has no table and gets the English text, but the widget
// still keeps the stored name.
TEST(Localization, WidgetFillsItselfInItsLanguageBeforeItsFirstFrame) {
    struct Case {
        const char* language;
        int font;
    };
    for (const Case c :
         {Case{"Chinese", 7}, Case{"Japanese", 3}, Case{"Vietnamese", 3}, Case{"Martian", 3}}) {
        SCOPED_TRACE(c.language);
        LanguageWorld w;
        engine::PlayerPrefs::SetString("LanguageType", c.language);
        GameLanguageController& controller = w.CreateController({3, 7});
        Localization& widget = w.CreateWidget("Winner");
        w.ctx.StepFrame();
        engine::Text& text = *widget.text;
        EXPECT_EQ(text.text, controller.Text(c.language, "Winner"));
        // The comparison above would also hold if both sides were empty, so this check rules that
        // out.
        EXPECT_FALSE(text.text.empty());
        EXPECT_EQ(text.font, c.font);
        EXPECT_EQ(text.fontStyle, engine::FontStyle::Normal);
        EXPECT_EQ(widget.languageType, c.language);
    }
}

// The dots belong to the widget's own filling at Start and to the key "Loading" alone, which is
// why a second widget with another key is checked beside it.
TEST(Localization, LoadingKeyShowsTrailingDots) {
    LanguageWorld w;
    engine::PlayerPrefs::SetString("LanguageType", "English");
    w.CreateController();
    Localization& loading = w.CreateWidget("Loading");
    Localization& other = w.CreateWidget("Winner");
    w.ctx.StepFrame();
    EXPECT_EQ(loading.text->text, "Loading...");
    EXPECT_EQ(other.text->text, "Winner!");
    // Code that sets the key itself gets the plain text.
    loading.SetText("Loading");
    EXPECT_EQ(loading.text->text, "Loading");
}

// The first use of the widget, whether a lookup or its Start, fixes languageType. Here GetText
// runs first and takes Japanese, so the Russian value stored afterwards has no effect on this
// widget.
TEST(Localization, LanguageIsReadOnceAndKeptForTheWidgetsLife) {
    LanguageWorld w;
    engine::PlayerPrefs::SetString("LanguageType", "Japanese");
    GameLanguageController& controller = w.CreateController();
    Localization& widget = w.CreateWidget("");
    // Other code may look up before the widget's first frame: that reads the language.
    EXPECT_EQ(widget.GetText("Smog"), controller.LanguageJP.at("Smog"));
    engine::PlayerPrefs::SetString("LanguageType", "Russian");
    w.ctx.StepFrame();
    EXPECT_EQ(widget.languageType, "Japanese");
    EXPECT_EQ(widget.text->text, "placeholder") << "an empty key leaves the text to code";

    widget.SetText("LackOfMoney");
    EXPECT_EQ(widget.text->text, controller.LanguageJP.at("LackOfMoney"));
    // An empty key passed to SetText clears the text, unlike an empty Key field at Start, which
    // leaves the placeholder alone.
    widget.SetText("");
    EXPECT_EQ(widget.text->text, "");
    EXPECT_EQ(widget.GetText(""), "");
}

TEST(Localization, LanguageChangeEventRefillsSubscribedWidgets) {
    LanguageWorld w;
    engine::PlayerPrefs::SetString("LanguageType", "English");
    GameLanguageController& controller = w.CreateController();
    Localization& widget = w.CreateWidget("Winner");
    w.ctx.StepFrame();
    // The text is overwritten so that the refill can be seen. Raise calls its subscribers
    // directly, so no frame is needed before the check.
    widget.text->text = "changed";
    controller.languageChangeEvent.Raise();
    EXPECT_EQ(widget.text->text, "Winner!");

    w.ctx.Destroy(widget.gameObject());
    w.ctx.StepFrame();
    // A destroyed widget must have removed its subscription, or the Raise that follows would call
    // into an object that no longer exists.
    EXPECT_EQ(controller.languageChangeEvent.SubscriberCount(), 0u);
    controller.languageChangeEvent.Raise();
}

// With no controller a lookup gives "" and a log line, and Start writes that empty text over the
// placeholder. A widget without a Text component can still look texts up, while its SetText calls
// have nothing to write to.
TEST(Localization, WithoutControllerOrTextNothingBreaks) {
    LanguageWorld w;
    Localization& orphan = w.CreateWidget("Winner");
    Localization& bare = w.CreateWidget("Winner", /*withText=*/false);
    w.ctx.StepFrame();
    EXPECT_EQ(orphan.text->text, "");
    EXPECT_EQ(orphan.GetText("Winner"), "");
    EXPECT_TRUE(w.ctx.Log().Contains("no GameLanguageController"));

    w.CreateController();
    // This widget started before any controller existed and still finds the new one, so a failed
    // lookup is not remembered.
    EXPECT_EQ(bare.GetText("Winner"), "Winner!");
    // There is no result to compare for these two calls; the test passes if they return without a
    // crash.
    bare.SetText();
    bare.SetText("Smog");
}

// Every key that code passes or a scene or template widget carries is in all five tables.
std::set<std::string> WidgetKeys(std::vector<std::string>& files) {
    std::set<std::string> keys;
    // A std::function, because the lambda calls itself and a lambda held in an auto variable
    // cannot name itself.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            if (j.value("type", "") == "Localization" && j.contains("Key") && j["Key"].is_string())
                keys.insert(j["Key"].get<std::string>());
            // The walk goes into every member, whatever its name, so widgets are found at any
            // depth of nested children.
            for (const auto& [name, value] : j.items()) walk(value);
        } else if (j.is_array()) {
            for (const auto& value : j) walk(value);
        }
    };
    for (const char* folder : {"scenes", "templates"}) {
        const fs::path root = fs::path(BR_CONTENT_DIR) / folder;
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            // With exceptions turned off, a broken file gives a discarded value. It is reported
            // with its path, and walk does nothing with it, so the remaining files are still
            // checked.
            const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
            EXPECT_FALSE(j.is_discarded()) << entry.path();
            files.push_back(entry.path().string());
            walk(j);
        }
    }
    return keys;
}

TEST(Localization, EveryKeyAskedForIsInEveryTable) {
    std::vector<std::string> files;
    std::set<std::string> keys = WidgetKeys(files);
    // Without this check a wrong content folder would yield no widget keys, and the test would
    // pass on the listed keys alone.
    EXPECT_FALSE(files.empty());
    keys.erase("");  // a widget whose text code sets
    // The keys the code passes.
    for (const char* key :
         {"KillReport", "KillReportYouStr", "Smog", "Winner", "DieOther", "SearchRoom", "Using",
          "AlreadyObtained", "UseSuccess", "LackOfMoney", "NameTipTooLong", "NameTipWrong",
          "NameTipPleaseEnter", "NameTipSuccess", "PLEASE ENTER", "Loading"})
        keys.insert(key);

    LanguageWorld w;
    GameLanguageController& controller = w.CreateController();
    for (const GameLanguageController::Table* table :
         {&controller.LanguageEN, &controller.LanguageCH, &controller.LanguageJP, &controller.LanguageRussian,
          &controller.LanguageViet}) {
        for (const std::string& key : keys) {
            // Using find instead of at turns a missing key into a reported failure, and the loop
            // goes on to list the others. The message quotes the table's Winner text to tell which
            // language it is, since the loop has only a pointer.
            auto it = table->find(key);
            EXPECT_TRUE(it != table->end() && !it->second.empty())
                << "\"" << key << "\" missing from table with Winner = " << table->at("Winner");
        }
    }
}

}  // namespace

namespace {

// The scenes that show localised texts carry a controller; those that need names a library.
TEST(LanguageScenes, ScenesCarryTheControllerAndTheNameLibrary) {
    // The names flag works in both directions: where it is false, as for LoadingScene, the scene
    // must have no name library at all.
    struct Case {
        const char* scene;
        bool names;
    };
    const Case cases[] = {{"BeginScene", true}, {"LoadingScene", false},     {"WaitScene", true},
                          {"MainScene", true},  {"WaitScene_Offline", true}, {"MainScene_Offline", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        LanguageWorld w;
        ASSERT_TRUE(w.ctx.LoadSceneNow(c.scene));
        GameLanguageController* controller = GameLanguageController::_Instance().Get();
        ASSERT_NE(controller, nullptr);
        // No frame has been stepped, so the tables must be ready as soon as the scene has loaded.
        // The language is passed in directly, which keeps the check independent of the stored one.
        EXPECT_EQ(controller->Text("Japanese", "Winner"), controller->LanguageJP.at("Winner"));
        game::NameLibrarySystem* names = game::NameLibrarySystem::Instance();
        EXPECT_EQ(names != nullptr, c.names);
        if (names) {
            EXPECT_FALSE(names->GetNameBySystemLanguage().empty());
        }
    }
}

}  // namespace
