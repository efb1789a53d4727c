// NameLibraryCreate: the developer tool that writes the four bot-name libraries
// (ChinaNameLibrary.txt, EnglishNameLibrary.txt, KoreaNameLibrary.txt, JapanNameLibrary.txt).
//
// The game hands bots and invented kill lines random lines of these libraries, and it fills a new
// player's name field from them, so every line must be a name the lobby would accept: at most
// kNameFieldLimit code points (the lobby's name field; a longer name would be cut when stored),
// no blanks, no control characters and no rich-text markup characters ('<', '>'), which the kill
// feed and the result panel would otherwise interpret. The libraries are committed content; this tool only
// regenerates them.
//
// Sources: one folder per language under the sources folder ("China", "English", "Korea",
// "Japan"), each holding
//   config.txt    "key value" lines: output (plain file name), seed (decimal), maxLength (code
//                 points, 1 to kNameFieldLimit; default kNameFieldLimit), and optionally raw (a
//                 file of finished names in the old raw format);
//   patterns.txt  "weight template" lines; a template mixes literal text with {list} (a random line
//                 of list.txt in the same folder) and {#a-b} (a random whole number from a to b);
//   *.txt         the word lists the patterns name, one entry per line.
// In every source file, empty lines and lines starting with '#' are ignored.
//
// Raw lists keep the format of the original name dictionaries: the Chinese one is a comma
// separated list whose pieces carry a numbering up to and including the first ')'; the others hold
// one name per line with an annotation from the first '(' on. Those markers are stripped exactly so
// (ExtractRawNames); afterwards every candidate goes through the same clean-up as generated names
// (trimmed, checked, de-duplicated), because a library line with edge blanks would never match
// what the player types.
//
// Output: raw names first in source order, then generated names until the requested count of
// distinct names is reached. Generation is deterministic: a splitmix64 generator seeded from the
// language's config, and whole-number draws by rejection so no library's distribution or platform
// changes a file. Lines are separated by LF with no line break after the last name, since the
// game splits the text at line feeds and a trailing one would add an empty name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/NameLibraryCreate/SplitMix64.h"

namespace tools {

// The libraries' languages, numbered as the game numbers them.
enum class NameLanguage { China = 0, English = 1, Korea = 2, Japan = 3 };

inline constexpr NameLanguage kAllNameLanguages[] = {NameLanguage::China, NameLanguage::English,
                                                     NameLanguage::Korea, NameLanguage::Japan};

// The source folder of a language ("China", "English", "Korea", "Japan").
std::string_view NameLanguageFolder(NameLanguage language);

class NameLibraryCreate {
  public:
    // The lobby's name field takes this many code points; no library name is longer.
    static constexpr std::size_t kNameFieldLimit = 12;

    struct Settings {
        std::string output;
        std::uint64_t seed = 1;
        std::size_t maxLength = kNameFieldLimit;
        std::string raw;  // empty: no raw list
    };

    // Command-line entry; returns the process exit code.
    static int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    static void PrintHelp(std::ostream& out);

    static std::optional<NameLanguage> ParseLanguage(std::string_view text);

    // The old dictionaries' markers: Chinese pieces split at ',' lose everything up to and
    // including the first ')'; other lines split at LF lose everything from the first '(' on.
    static std::vector<std::string> ExtractRawNames(NameLanguage language, std::string_view text);

    // Trims blanks at both ends and checks that the rest is a name the game can show and the lobby
    // accepts: valid UTF-8, 1 to maxLength code points, no blank or control character inside, no
    // '<' or '>'. Returns nothing for anything else.
    static std::optional<std::string> NormaliseName(std::string_view text, std::size_t maxLength);

    static bool ReadSettings(const std::filesystem::path& folder, Settings& settings, std::string& error);

    // Collects `count` distinct names for one language: the raw list first, then the patterns.
    static bool BuildLibrary(const std::filesystem::path& folder, NameLanguage language,
                             const Settings& settings, std::size_t count, std::vector<std::string>& names,
                             std::string& error);

    // Writes through a temporary file so an interrupted run never leaves a half library.
    static bool WriteLibrary(const std::filesystem::path& path, const std::vector<std::string>& names,
                             std::string& error);

  private:
    static bool IsBlank(char32_t cp);

    static std::string Trim(std::string_view text);

    static std::optional<std::uint64_t> ParseUnsigned(std::string_view text);

    static bool ReadText(const std::filesystem::path& path, std::string& text, std::string& error);

    // Lines of a source file without line ends, skipping empty lines and '#' comments.
    static bool ReadLines(const std::filesystem::path& path, std::vector<std::string>& lines,
                          std::string& error);

    // Loads every {list} a template names (once per list) and checks every {#a-b}.
    static bool LoadPlaceholders(const std::filesystem::path& folder,
                                 const std::filesystem::path& patternFile, const std::string& text,
                                 std::map<std::string, std::vector<std::string>>& lists, std::string& error);

    static bool ParseRange(const std::string& name, std::int64_t& low, std::int64_t& high);

    // Placeholders were checked when the patterns were loaded.
    static std::string Expand(const std::string& text,
                              const std::map<std::string, std::vector<std::string>>& lists,
                              SplitMix64& random);
};

}  // namespace tools
