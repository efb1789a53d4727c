/*
 * Turns text assets into lists of candidate names and gives out one random name per request. Awake
 * loads the read-only lines first, and each later fill copies from them. All four lists share the
 * counter nameActiveCount, which sets the size of a fill, bounds the index drawn and triggers the
 * next fill, so code that changes a list has to keep the counter in step.
 */
#include "game/flow/profile/NameLibrarySystem.h"

#include <algorithm>

#include "engine/core/base/Log.h"
#include "engine/core/base/Random.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/profile/PrefKeys.h"

namespace game {

namespace {

// A fill hands out this many names before the next one.
constexpr int kRefillCount = 50;
// The fill happens on the call that finds this many or fewer left.
constexpr int kRefillAt = 5;
// A name equal to the player's gets a number 0..kPlayerNameSuffixMax appended.
constexpr int kPlayerNameSuffixMax = 49;

void AppendLine(std::vector<std::string>& list, const std::vector<std::string>& lines, int lineNumber) {
    if (lines.empty()) return;
    // Caps the draw at the last line. With 1200 lines and a draw of 2500 the index becomes 1199,
    // so in a short library the last name comes up far more often than the others.
    const size_t index = std::min(static_cast<size_t>(lineNumber), lines.size() - 1);
    list.push_back(lines[index]);
}

}  // namespace

engine::Ref<NameLibrarySystem>& NameLibrarySystem::instance() {
    return engine::InstanceSlot<NameLibrarySystem>();
}

void NameLibrarySystem::Awake() {
    instance() = this;
    chinaLines_ = LoadLibrary(chinaNameLibrary);
    englishLines_ = LoadLibrary(englishNameLibrary);
    koreaLines_ = LoadLibrary(koreaNameLibrary);
    jaPanLines_ = LoadLibrary(jaPanNameLibrary);
    FillActiveLists();
}

void NameLibrarySystem::OnDestroy() {
    // A newer system may already have taken the slot, and destroying the old one must not empty
    // it.
    if (instance() == this) instance().Reset();
}

std::vector<std::string> NameLibrarySystem::SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // For "A\r\n\nB" the passes start at 0, 3 and 4 and give "A", a skipped blank and "B". The
    // last piece ends at the text's size, 5, so start becomes 6 and the loop stops.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Only wholly blank lines are dropped; a kept line is stored untrimmed, so spaces around a
        // name stay part of it.
        if (line.find_first_not_of(" \t\r") != std::string_view::npos) lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

NameLibrarySystem::Lines NameLibrarySystem::LoadLibrary(const std::string& path) const {
    const engine::ContentLibrary& content = GetContext().Content();
    const std::string* text = path.empty() ? nullptr : content.Text(path);
    if (!text) {
        engine::LogError("Name library \"" + path + "\" is missing");
        // An empty vector is returned rather than null, because FillActiveLists dereferences all
        // four pointers unchecked.
        return std::make_shared<const std::vector<std::string>>();
    }
    // Split once per process and shared by every context's system.
    Lines lines =
        content.Parsed<std::vector<std::string>>(path, "name-library", [text] { return SplitLines(*text); });
    if (lines->empty()) engine::LogError("Name library \"" + path + "\" holds no names");
    return lines;
}

void NameLibrarySystem::FillActiveLists() {
    for (int i = 0; i < nameActiveCount; ++i) {
        // One number is drawn per round, outside the four calls, so the lists of non-empty
        // libraries grow by the same amount and one counter can serve them all.
        const int lineNumber = engine::Random::Range(0, nameLibraryMaxCount - 1);
        AppendLine(chinaNameActiveList, *chinaLines_, lineNumber);
        AppendLine(englishNameActiveList, *englishLines_, lineNumber);
        AppendLine(koreaNameActiveList, *koreaLines_, lineNumber);
        AppendLine(jaPanNameActiveList, *jaPanLines_, lineNumber);
    }
}

std::vector<std::string>& NameLibrarySystem::ListFor(std::string_view languageType) {
    if (languageType == "Chinese") return chinaNameActiveList;
    if (languageType == "Japanese") return jaPanNameActiveList;
    // Any unlisted language ends here, so a request does not fail over an unknown setting.
    return englishNameActiveList;
}

std::string NameLibrarySystem::GetNameBySystemLanguage() {
    // Read on each call, so a change of language takes effect at the next name. No refill is
    // needed, since every fill serves all the languages.
    const std::string languageType =
        engine::PlayerPrefs::GetString(PrefKeys::LanguageType, std::string(PrefKeys::LanguageTypeDefault));
    // Starting from 50, 45 names bring the counter down to 5, and the 46th call refills before it
    // draws.
    if (nameActiveCount <= kRefillAt) {
        // Set before the fill, which uses it as its number of rounds. The lists are cleared too,
        // or leftovers would stay in front of the new names.
        nameActiveCount = kRefillCount;
        chinaNameActiveList.clear();
        englishNameActiveList.clear();
        koreaNameActiveList.clear();
        jaPanNameActiveList.clear();
        FillActiveLists();
    }
    // A draw shortens one list but lowers the shared counter, so the other filled lists can be
    // longer than it. After 10 Chinese names the counter is 40 while the English list still holds
    // 50; the index then runs from 0 to 39 and stays inside both.
    const int index = engine::Random::Range(0, nameActiveCount - 1);
    std::vector<std::string>& list = ListFor(languageType);
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        // Only an empty library (or a scene that lowered the list by hand) gets here.
        engine::LogError("Name library for " + languageType + " has no name to give");
        return {};
    }
    // The string is moved out before erase removes its emptied slot; erasing first would shift
    // another name into that index.
    std::string name = std::move(list[static_cast<size_t>(index)]);
    list.erase(list.begin() + index);
    --nameActiveCount;
    // The comparison comes after the removal, so the number goes on the returned copy only and the
    // library lines stay unchanged.
    if (name == engine::PlayerPrefs::GetString(PrefKeys::PlayerName))
        name += std::to_string(engine::Random::Range(0, kPlayerNameSuffixMax));
    return name;
}

void RegisterNameLibrarySystem(engine::TypeRegistry& reg) {
    // The active lists are not offered as scene fields, since Awake fills them from the libraries.
    reg.Component<NameLibrarySystem>("NameLibrarySystem")
        .Field("chinaNameLibrary", &NameLibrarySystem::chinaNameLibrary)
        .Field("englishNameLibrary", &NameLibrarySystem::englishNameLibrary)
        .Field("koreaNameLibrary", &NameLibrarySystem::koreaNameLibrary)
        .Field("jaPanNameLibrary", &NameLibrarySystem::jaPanNameLibrary)
        .Field("nameActiveCount", &NameLibrarySystem::nameActiveCount)
        .Field("nameLibraryMaxCount", &NameLibrarySystem::nameLibraryMaxCount);
}

}  // namespace game
