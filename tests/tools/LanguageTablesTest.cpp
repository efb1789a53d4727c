// The five language tables: each parses the way the game reads it and holds every listed key.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(BR_CONTENT_DIR) / "data";

// The resource paths the game loads, as it spells them.
const char* const kTables[] = {"LanguageEN", "LanguageCH", "LanguageJP", "LanguagRussian", "LanguagViet"};

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << file.rdbuf();
    return buffer.str();
}

// Key list: "key<TAB>where it is shown"; '#' lines are comments.
std::vector<std::string> ReadKeys() {
    std::vector<std::string> keys;
    std::istringstream lines(ReadFile(kData / "LanguageKeys.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t tab = line.find('\t');
        EXPECT_NE(tab, std::string::npos) << "no comment on line: " << line;
        EXPECT_GT(line.size(), tab + 1) << "empty comment on line: " << line;
        keys.push_back(line.substr(0, tab));
    }
    return keys;
}

// Parses a table as the game does (line feeds removed first) and counts each top-level key, since
// a JSON reader keeps only one value of a repeated key.
nlohmann::json ParseTable(const std::string& name, std::map<std::string, int>& keyCounts) {
    std::string text = ReadFile(kData / (name + ".json"));
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return nlohmann::json::parse(
        text,
        [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
            if (depth == 1 && event == nlohmann::json::parse_event_t::key)
                ++keyCounts[parsed.get<std::string>()];
            return true;
        },
        false);
}

TEST(LanguageTables, KeyListIsWellFormed) {
    const std::vector<std::string> keys = ReadKeys();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size()) << "a key is listed twice";
    // The keys that code passes must be listed.
    for (const char* key :
         {"KillReport", "KillReportYouStr", "Smog", "Winner", "DieOther", "SearchRoom", "Using",
          "AlreadyObtained", "UseSuccess", "LackOfMoney", "NameTipTooLong", "NameTipWrong",
          "NameTipPleaseEnter", "NameTipSuccess", "PLEASE ENTER", "Loading"}) {
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
    }
}

TEST(LanguageTables, EveryTableHoldsEveryKeyOnceWithText) {
    const std::vector<std::string> keys = ReadKeys();
    const std::set<std::string> listed(keys.begin(), keys.end());
    for (const char* table : kTables) {
        SCOPED_TRACE(table);
        std::map<std::string, int> counts;
        const nlohmann::json json = ParseTable(table, counts);
        ASSERT_FALSE(json.is_discarded()) << "not valid JSON";
        ASSERT_TRUE(json.is_object());
        for (const std::string& key : keys) {
            SCOPED_TRACE(key);
            ASSERT_TRUE(json.contains(key)) << "missing";
            ASSERT_TRUE(json[key].is_string());
            const std::string text = json[key].get<std::string>();
            EXPECT_NE(text.find_first_not_of(" \t\r\n"), std::string::npos) << "empty text";
            EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
        }
        for (const auto& [key, count] : counts) {
            EXPECT_EQ(count, 1) << key << " appears " << count << " times";
            EXPECT_TRUE(listed.count(key)) << key << " is not in LanguageKeys.txt";
        }
    }
}

// The game strips line feeds before parsing; a pretty-printed table must read the same that way.
TEST(LanguageTables, LineBreaksDoNotChangeTheTable) {
    const std::string text = ReadFile(kData / "LanguageEN.json");
    std::string oneLine = text;
    oneLine.erase(std::remove(oneLine.begin(), oneLine.end(), '\n'), oneLine.end());
    EXPECT_EQ(nlohmann::json::parse(text, nullptr, false), nlohmann::json::parse(oneLine, nullptr, false));
    EXPECT_EQ(nlohmann::json::parse(text)["Loading"], "Loading");
}

}  // namespace
