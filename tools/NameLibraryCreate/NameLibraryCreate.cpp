/*
 * Builds text files of distinct names from per-language folders of settings, patterns and word
 * lists. For each chosen language, Main runs ReadSettings, BuildLibrary and WriteLibrary in that
 * order and stops at the first failure. Raw names and expanded patterns both pass through
 * NormaliseName, and a set drops repeats. Expand relies on LoadPlaceholders having checked the
 * pattern and loaded its lists. Below Main, failures travel up as false plus an error text, which
 * Main prints. Settings, lists and generator are created anew for each language, so building one
 * language alone gives the same file as building all.
 */
#include "tools/NameLibraryCreate/NameLibraryCreate.h"

#include <fstream>
#include <set>
#include <sstream>

namespace tools {

// The name serves both as source folder and as the spelling --language accepts, so changing one
// here changes both.
std::string_view NameLanguageFolder(NameLanguage language) {
    switch (language) {
        case NameLanguage::China:
            return "China";
        case NameLanguage::English:
            return "English";
        case NameLanguage::Korea:
            return "Korea";
        case NameLanguage::Japan:
            return "Japan";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "English";
}

// Returns 0 for success or help, 1 when building fails and 2 for a bad command line. The options
// are read completely before the disk is touched; when one is repeated, the last value wins.
int NameLibraryCreate::Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::filesystem::path sources;
    std::filesystem::path outDir;
    std::size_t count = 3000;
    // Empty means every language.
    std::optional<NameLanguage> only;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves the loop's own index onto the value, and the loop's increment then steps past it.
        // For "--count 50", i goes from 0 to 1 here and to 2 in the loop. The next argument is
        // taken whatever it looks like, even if it starts with dashes.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                err << "NameLibraryCreate: " << arg << " needs a value\n";
                return false;
            }
            into = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            PrintHelp(out);
            return 0;
        } else if (arg == "--sources") {
            if (!value(text)) return 2;
            sources = text;
        } else if (arg == "--out") {
            if (!value(text)) return 2;
            outDir = text;
        } else if (arg == "--count") {
            if (!value(text)) return 2;
            const auto parsed = ParseUnsigned(text);
            // The upper limit also bounds the work in BuildLibrary, whose number of attempts grows
            // with the count.
            if (!parsed || *parsed == 0 || *parsed > 1000000) {
                err << "NameLibraryCreate: --count must be a whole number from 1 to 1000000\n";
                return 2;
            }
            count = static_cast<std::size_t>(*parsed);
        } else if (arg == "--language") {
            if (!value(text)) return 2;
            only = ParseLanguage(text);
            if (!only) {
                err << "NameLibraryCreate: unknown language '" << text
                    << "' (China, English, Korea or Japan)\n";
                return 2;
            }
        } else {
            err << "NameLibraryCreate: unknown argument '" << arg << "' (see --help)\n";
            return 2;
        }
    }
    if (sources.empty() || outDir.empty()) {
        err << "NameLibraryCreate: --sources and --out are required (see --help)\n";
        return 2;
    }

    std::error_code ec;
    // A folder that already exists is not an error; ec is set only when the folder cannot be made.
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        err << "NameLibraryCreate: cannot create " << outDir.string() << ": " << ec.message() << "\n";
        return 1;
    }
    // Libraries written before a later language fails stay in place.
    for (NameLanguage language : kAllNameLanguages) {
        if (only && *only != language) continue;
        std::string error;
        const std::filesystem::path folder = sources / std::string(NameLanguageFolder(language));
        // Declared inside the loop so that a seed, length or raw list from one language cannot
        // carry over to the next.
        Settings settings;
        std::vector<std::string> names;
        // The order matters: the output path uses settings.output, which ReadSettings fills, and
        // the short circuit keeps WriteLibrary from running on an incomplete list.
        if (!ReadSettings(folder, settings, error) ||
            !BuildLibrary(folder, language, settings, count, names, error) ||
            !WriteLibrary(outDir / settings.output, names, error)) {
            err << "NameLibraryCreate: " << error << "\n";
            return 1;
        }
        out << "wrote " << names.size() << " names to " << (outDir / settings.output).string() << "\n";
    }
    return 0;
}

// The default of 3000 is written out here and again as the initial count in Main; keep the two
// equal.
void NameLibraryCreate::PrintHelp(std::ostream& out) {
    out << "Usage: NameLibraryCreate --sources DIR --out DIR [--count N] [--language NAME]\n"
           "\n"
           "Writes the bot-name libraries from the source lists in DIR/China, DIR/English,\n"
           "DIR/Korea and DIR/Japan (config.txt, patterns.txt and word lists).\n"
           "\n"
           "  --sources DIR     folder of the per-language source folders\n"
           "  --out DIR         output folder, created when missing; files are replaced\n"
           "  --count N         distinct names per library (default 3000)\n"
           "  --language NAME   only this library: China, English, Korea or Japan\n"
           "  --help            this text\n";
}

// The match is exact and case-sensitive, so "china" is refused.
std::optional<NameLanguage> NameLibraryCreate::ParseLanguage(std::string_view text) {
    for (NameLanguage language : kAllNameLanguages) {
        if (text == NameLanguageFolder(language)) return language;
    }
    return std::nullopt;
}

// Only splits and strips markers; blanks, carriage returns and empty pieces stay in the result and
// are left to NormaliseName. "1)Li,2)Wang" gives "Li" and "Wang" for China.
std::vector<std::string> NameLibraryCreate::ExtractRawNames(NameLanguage language, std::string_view text) {
    std::vector<std::string> names;
    const char separator = language == NameLanguage::China ? ',' : '\n';
    std::size_t start = 0;
    // The comparison includes the end, so text ending in a separator yields one last empty piece.
    // At the final piece end is the text size, so start becomes size + 1 and the loop stops.
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(start, end - start);
        if (language == NameLanguage::China) {
            const std::size_t bracket = piece.find(')');
            if (bracket != std::string_view::npos) piece.remove_prefix(bracket + 1);
        } else {
            const std::size_t bracket = piece.find('(');
            if (bracket != std::string_view::npos) piece = piece.substr(0, bracket);
        }
        names.emplace_back(piece);
        start = end + 1;
    }
    return names;
}

// Decodes the text into code points with their byte offsets, judges blanks, length and characters
// on those, then cuts the result out of the original bytes. Length is thus counted in code points:
// a name of three 3-byte characters counts 3, not 9.
std::optional<std::string> NameLibraryCreate::NormaliseName(std::string_view text, std::size_t maxLength) {
    std::vector<std::pair<char32_t, std::size_t>> points;  // code point, byte offset
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the sequence length. A continuation byte in lead
        // position matches none of them and gets 0, which is refused below.
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
        // The second test stops a sequence cut off by the end of the text before its missing bytes
        // are read.
        if (length == 0 || i + length > text.size()) return std::nullopt;
        char32_t cp = length == 1   ? lead
                      : length == 2 ? (lead & 0x1F)
                      : length == 3 ? (lead & 0x0F)
                                    : (lead & 0x07);
        // Each continuation byte adds six bits. For C3 A9 the lead leaves 3, and (3 << 6) | 0x29 =
        // 0xE9.
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 0x2) return std::nullopt;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Indexed by sequence length, this is the smallest code point that needs that many bytes.
        // It refuses overlong forms: C0 AF decodes to 0x2F, below the 0x80 needed for two bytes.
        // Surrogates and values above 0x10FFFF are not valid UTF-8 either.
        const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        points.emplace_back(cp, i);
        i += length;
    }
    std::size_t first = 0;
    std::size_t last = points.size();
    while (first < last && IsBlank(points[first].first)) ++first;
    while (last > first && IsBlank(points[last - 1].first)) --last;
    // The length is tested after trimming, so edge blanks do not count. Empty or all-blank text
    // ends with first == last.
    if (first == last || last - first > maxLength) return std::nullopt;
    for (std::size_t k = first; k < last; ++k) {
        const char32_t cp = points[k].first;
        // Any blank left at this point is inside the name. 0xFEFF is not in IsBlank, so it is not
        // trimmed and rejects the name even at an edge.
        if (IsBlank(cp) || cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == '<' || cp == '>' || cp == 0xFEFF) {
            return std::nullopt;
        }
    }
    const std::size_t begin = points[first].second;
    // The name ends where the first trimmed code point begins, or at the end of the text if
    // nothing was trimmed there. For " Bo " the offsets are 1 and 3, which gives "Bo".
    const std::size_t end = last < points.size() ? points[last].second : text.size();
    return std::string(text.substr(begin, end - begin));
}

// Keys that are absent keep the value the caller's Settings already has, and a repeated key takes
// its last value.
bool NameLibraryCreate::ReadSettings(const std::filesystem::path& folder, Settings& settings,
                                     std::string& error) {
    std::vector<std::string> lines;
    const std::filesystem::path file = folder / "config.txt";
    if (!ReadLines(file, lines, error)) return false;
    for (const std::string& line : lines) {
        // Only a space separates key and value. A line without one is all key with an empty value,
        // which each known key refuses.
        const std::size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? std::string() : Trim(line.substr(space + 1));
        if (key == "output") {
            // Only a plain file name: the config must not steer the write outside --out.
            if (value.empty() || value.find_first_of("/\\:") != std::string::npos || value == "." ||
                value == "..") {
                error = file.string() + ": output must be a plain file name";
                return false;
            }
            settings.output = value;
        } else if (key == "seed") {
            const auto parsed = ParseUnsigned(value);
            if (!parsed) {
                error = file.string() + ": seed must be a whole number";
                return false;
            }
            settings.seed = *parsed;
        } else if (key == "maxLength") {
            const auto parsed = ParseUnsigned(value);
            if (!parsed || *parsed == 0 || *parsed > kNameFieldLimit) {
                error = file.string() + ": maxLength must be from 1 to " + std::to_string(kNameFieldLimit) +
                        " (the lobby's name field)";
                return false;
            }
            settings.maxLength = static_cast<std::size_t>(*parsed);
        } else if (key == "raw") {
            if (value.empty() || value.find_first_of("/\\:") != std::string::npos) {
                error = file.string() + ": raw must be a file name in the language folder";
                return false;
            }
            settings.raw = value;
        } else {
            error = file.string() + ": unknown setting '" + key + "'";
            return false;
        }
    }
    // The output name is the one setting without a usable default.
    if (settings.output.empty()) {
        error = file.string() + ": no output file name";
        return false;
    }
    return true;
}

// Either fills names with exactly count entries and returns true, or returns false with the reason
// in error; on failure names may hold a partial list.
bool NameLibraryCreate::BuildLibrary(const std::filesystem::path& folder, NameLanguage language,
                                     const Settings& settings, std::size_t count,
                                     std::vector<std::string>& names, std::string& error) {
    names.clear();
    // Serves only to detect repeats; names keeps the order in which they were found.
    std::set<std::string> seen;
    // Repeats are judged after the clean-up, so "Bob" and " Bob" count once. Calls after the count
    // is reached do nothing, so a long raw list is simply cut off there.
    auto add = [&](std::string_view candidate) {
        if (names.size() >= count) return;
        auto name = NormaliseName(candidate, settings.maxLength);
        if (name && seen.insert(*name).second) names.push_back(std::move(*name));
    };

    if (!settings.raw.empty()) {
        std::string text;
        if (!ReadText(folder / settings.raw, text, error)) return false;
        for (const std::string& raw : ExtractRawNames(language, text)) add(raw);
    }

    struct Pattern {
        std::uint64_t weight;
        std::string text;
    };
    std::vector<Pattern> patterns;
    std::uint64_t totalWeight = 0;
    // Shared by all patterns of this language, so a list used by several patterns is read once.
    std::map<std::string, std::vector<std::string>> lists;
    std::vector<std::string> lines;
    const std::filesystem::path patternFile = folder / "patterns.txt";
    // The patterns are read and checked even when the raw names already fill the library, so a
    // mistake in them still shows.
    if (!ReadLines(patternFile, lines, error)) return false;
    for (const std::string& line : lines) {
        const std::size_t space = line.find(' ');
        const auto weight = ParseUnsigned(line.substr(0, space));
        const std::string text = space == std::string::npos ? std::string() : Trim(line.substr(space + 1));
        if (!weight || *weight == 0 || *weight > 1000000 || text.empty()) {
            error = patternFile.string() + ": bad pattern line '" + line + "' (weight, blank, template)";
            return false;
        }
        // Must succeed before the pattern is stored, since Expand does no checks of its own.
        if (!LoadPlaceholders(folder, patternFile, text, lists, error)) return false;
        patterns.push_back({*weight, text});
        totalWeight += *weight;
    }
    // No patterns is acceptable only if the raw list was enough; otherwise the loop below would
    // call front() on an empty vector.
    if (patterns.empty() && names.size() < count) {
        error = patternFile.string() + ": no patterns";
        return false;
    }

    // The result depends on the seed, the order of patterns and list entries, and the weights. A
    // larger count with the same sources repeats the smaller library and adds names after it.
    SplitMix64 random(settings.seed);
    // Keeps the loop finite when the lists cannot supply enough distinct names. For a count of
    // 3000 it allows 610000 attempts; rejected and repeated names use up attempts too.
    const std::size_t maxAttempts = count * 200 + 10000;
    for (std::size_t attempt = 0; attempt < maxAttempts && names.size() < count; ++attempt) {
        std::uint64_t pick = random.Below(totalWeight);
        const Pattern* pattern = &patterns.front();
        // Walks the weights as adjoining ranges. With weights 5, 3 and 2 and a pick of 6, the
        // first pattern takes 5 off, and the remaining 1 is below 3, so the second is chosen.
        for (const Pattern& candidate : patterns) {
            if (pick < candidate.weight) {
                pattern = &candidate;
                break;
            }
            pick -= candidate.weight;
        }
        add(Expand(pattern->text, lists, random));
    }
    // A short library is a failure, so Main does not write it.
    if (names.size() < count) {
        error = folder.string() + ": only " + std::to_string(names.size()) + " of " + std::to_string(count) +
                " distinct names; add words to the source lists";
        return false;
    }
    return true;
}

bool NameLibraryCreate::WriteLibrary(const std::filesystem::path& path, const std::vector<std::string>& names,
                                     std::string& error) {
    // The temporary file lies beside the target, so the rename stays within one folder.
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        // The enclosing block closes the stream before the rename, which Windows may refuse for an
        // open file. Binary mode keeps LF from becoming CR LF there.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) {
            error = "cannot write " + temporary.string();
            return false;
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i > 0) file << '\n';
            file << names[i];
        }
        // Flushing here brings out errors of buffered writes, such as a full disk, before the old
        // library is replaced.
        if (!file.flush()) {
            error = "cannot write " + temporary.string();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        error = "cannot replace " + path.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// Wider than Trim, since it works on code points: it includes the no-break space (0xA0), the
// ideographic space (0x3000) and the zero-width space (0x200B).
bool NameLibraryCreate::IsBlank(char32_t cp) {
    return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r' || cp == '\v' || cp == '\f' || cp == 0xA0 ||
           cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200B) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
           cp == 0x205F || cp == 0x3000;
}

// Strips ASCII blanks only and works on bytes, which cannot split a UTF-8 character because bytes
// of multi-byte characters are 0x80 or higher. Other blanks stay for NormaliseName to judge.
std::string NameLibraryCreate::Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// Takes digits only: no sign, blank or empty text. The limit of 19 digits rules out overflow,
// since the largest such number, 10^19 - 1, is below 2^64.
std::optional<std::uint64_t> NameLibraryCreate::ParseUnsigned(std::string_view text) {
    if (text.empty() || text.size() > 19) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

bool NameLibraryCreate::ReadText(const std::filesystem::path& path, std::string& text, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path.string();
        return false;
    }
    std::ostringstream buffer;
    buffer << file.rdbuf();
    text = buffer.str();
    // Removes a UTF-8 byte order mark, which would otherwise stick to the first key of config.txt
    // and make it unknown.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return true;
}

bool NameLibraryCreate::ReadLines(const std::filesystem::path& path, std::vector<std::string>& lines,
                                  std::string& error) {
    std::string text;
    if (!ReadText(path, text, error)) return false;
    lines.clear();
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        line = Trim(line);
        // Tested after trimming, so an indented '#' also starts a comment, and a word list cannot
        // hold an entry beginning with '#'. Trimming also removes the CR of CR LF files.
        if (line.empty() || line[0] == '#') continue;
        lines.push_back(line);
    }
    return true;
}

// Walks the braces the same way Expand does, so whatever passes here can be expanded; a change to
// the syntax has to be made in both.
bool NameLibraryCreate::LoadPlaceholders(const std::filesystem::path& folder,
                                         const std::filesystem::path& patternFile, const std::string& text,
                                         std::map<std::string, std::vector<std::string>>& lists,
                                         std::string& error) {
    std::size_t pos = 0;
    while ((pos = text.find('{', pos)) != std::string::npos) {
        const std::size_t close = text.find('}', pos);
        if (close == std::string::npos) {
            error = patternFile.string() + ": unclosed '{' in '" + text + "'";
            return false;
        }
        const std::string name = text.substr(pos + 1, close - pos - 1);
        pos = close + 1;
        if (!name.empty() && name[0] == '#') {
            // The limits are parsed only to check them; Expand parses them again when it draws.
            std::int64_t low = 0;
            std::int64_t high = 0;
            if (!ParseRange(name, low, high)) {
                error = patternFile.string() + ": bad number range {" + name + "}";
                return false;
            }
            continue;
        }
        // The name becomes part of a file path, so this character set keeps out separators and
        // dots. It also refuses a second '{' inside a placeholder.
        if (name.empty() ||
            name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") !=
                std::string::npos) {
            error = patternFile.string() + ": bad list name {" + name + "}";
            return false;
        }
        if (lists.count(name)) continue;
        std::vector<std::string> entries;
        if (!ReadLines(folder / (name + ".txt"), entries, error)) return false;
        // Expand picks an entry by index, so a list must have at least one.
        if (entries.empty()) {
            error = (folder / (name + ".txt")).string() + ": empty list";
            return false;
        }
        lists.emplace(name, std::move(entries));
    }
    return true;
}

// The name still has its leading '#'. For "#10-99" the dash is at 3, so the parts are "10" and
// "99". Equal ends are allowed; reversed or negative ones are not, since "#-5" leaves the first
// part empty.
bool NameLibraryCreate::ParseRange(const std::string& name, std::int64_t& low, std::int64_t& high) {
    const std::size_t dash = name.find('-', 1);
    if (dash == std::string::npos) return false;
    const auto a = ParseUnsigned(std::string_view(name).substr(1, dash - 1));
    const auto b = ParseUnsigned(std::string_view(name).substr(dash + 1));
    if (!a || !b || *a > *b || *b > 1000000000) return false;
    low = static_cast<std::int64_t>(*a);
    high = static_cast<std::int64_t>(*b);
    return true;
}

// Makes a single pass from left to right: text taken from a list is not searched for braces again.
// Each placeholder draws from the shared generator in turn, so changing the order of the draws
// changes the libraries.
std::string NameLibraryCreate::Expand(const std::string& text,
                                      const std::map<std::string, std::vector<std::string>>& lists,
                                      SplitMix64& random) {
    std::string result;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('{', pos);
        if (open == std::string::npos) {
            result.append(text, pos, std::string::npos);
            break;
        }
        result.append(text, pos, open - pos);
        const std::size_t close = text.find('}', open);
        const std::string name = text.substr(open + 1, close - open - 1);
        // Reading the first character relies on LoadPlaceholders having refused "{}".
        if (name[0] == '#') {
            std::int64_t low = 0;
            std::int64_t high = 0;
            ParseRange(name, low, high);
            // Numbers come out without padding: {#001-100} can give "7" but not "007".
            result += std::to_string(random.Between(low, high));
        } else {
            const std::vector<std::string>& entries = lists.at(name);
            result += entries[random.Below(entries.size())];
        }
        pos = close + 1;
    }
    return result;
}

}  // namespace tools
