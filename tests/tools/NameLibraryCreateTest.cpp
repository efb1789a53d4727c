// The bot-name library writer and the committed libraries it produced.
#include "tools/NameLibraryCreate/NameLibraryCreate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using tools::NameLanguage;
using tools::NameLibraryCreate;

// Binary mode keeps carriage returns visible to the checks that forbid them. A file that cannot be
// opened reads as an empty string, so a caller that needs content must test for that.
std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << file.rdbuf();
    return buffer.str();
}

// Creates missing parent folders first, then replaces the whole file, so a test can call it again
// on the same path to swap one config for another. Binary mode writes "\r\n" and "\n" just as
// given.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

// Splits at LF exactly as the game does, keeping empty pieces.
std::vector<std::string> SplitLines(const std::string& text) {
    // The result has one piece more than the text has line feeds: "a\nb\n" gives "a", "b" and "",
    // and an empty text gives one empty piece. A trailing line feed therefore shows up as an empty
    // last name.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Decodes UTF-8 without validating it, so it suits text already known to be well formed; the
// library test calls it only after NormaliseName has accepted the line. For example, the bytes E6
// 9D 8E have a lead below 0xF0, so the length is 3: the lead gives 0x6, the next byte 0x19D, and
// the last 0x674E, which is 李.
std::vector<char32_t> CodePoints(const std::string& text) {
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t cp = length == 1   ? lead
                      : length == 2 ? (lead & 0x1F)
                      : length == 3 ? (lead & 0x0F)
                                    : (lead & 0x07);
        // The i + k bound stops a sequence cut off at the end of the text from reading past it.
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        points.push_back(cp);
        i += length;
    }
    return points;
}

// Covers the composed syllables only; separate jamo letters lie outside this range.
bool IsHangul(char32_t cp) {
    return cp >= 0xAC00 && cp <= 0xD7A3;
}
// Hiragana and katakana are neighbouring blocks, so one range covers both. Half-width katakana
// lies elsewhere and is not counted.
bool IsKana(char32_t cp) {
    return cp >= 0x3040 && cp <= 0x30FF;
}
// Covers the main block of unified ideographs, not the extension blocks. Chinese and Japanese
// share these characters, so this test alone cannot tell the two apart; the caller combines it
// with the kana and Hangul tests.
bool IsIdeograph(char32_t cp) {
    return cp >= 0x4E00 && cp <= 0x9FFF;
}

// A folder under the test temp dir, removed when the test ends.
class TempFolder {
  public:
    // Must be constructed inside a running test, because current_test_info() is null outside one.
    // The test name and process id together keep folders of different tests and runs apart.
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = fs::path(::testing::TempDir()) /
               ("NameLibraryCreateTest_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() {
        // The error_code overload reports a failed delete without throwing; an exception leaving a
        // destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// A small source set: each language can make 6 x 6 = 36 combinations, plus numbered ones.
void WriteSmallSources(const fs::path& root) {
    const std::vector<std::pair<std::string, std::string>> languages = {{"China", "ChinaNameLibrary.txt"},
                                                                        {"English", "EnglishNameLibrary.txt"},
                                                                        {"Korea", "KoreaNameLibrary.txt"},
                                                                        {"Japan", "JapanNameLibrary.txt"}};
    for (const auto& [folder, output] : languages) {
        const fs::path dir = root / folder;
        WriteFile(dir / "config.txt", "# test\noutput " + output + "\nseed 7\nmaxLength 12\n");
        // The first pattern gives 6 x 6 = 36 names and the second at most 6 x 9 = 54, so these
        // lists make no more than 90. That is enough for the runs that ask for 30 and too few for
        // the one that asks for 500.
        WriteFile(dir / "patterns.txt", "3 {a}{b}\n1 {b}{#1-9}\n");
        // The empty line and the comment line are there to be skipped, which leaves six words.
        WriteFile(dir / "a.txt", "Red\nBlue\n\n# comment\nGold\nIron\nDark\nWild\n");
        // This list has CRLF line ends on purpose: the test that finds no carriage return in the
        // output relies on them being dropped on reading.
        WriteFile(dir / "b.txt", "Wolf\r\nFox\r\nOwl\r\nBear\r\nHawk\r\nLynx\r\n");
    }
    // Of the four raw entries only two are usable: the third has a blank inside and the fourth
    // repeats the second. The config written next replaces the one from the loop, adding the raw
    // line, so it has to come after the loop.
    WriteFile(root / "China" / "raw.txt", "1)李明,2)王芳,3) 张 伟,4)王芳");
    WriteFile(root / "China" / "config.txt",
              "output ChinaNameLibrary.txt\nseed 7\nmaxLength 12\nraw raw.txt\n");
}

// Runs the tool inside the test process, with arguments that leave out the program name. Normal
// output is discarded. errText is overwritten by each call, so a string shared between calls holds
// only the latest run's messages.
int RunTool(const std::vector<std::string>& args, std::string* errText = nullptr) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = NameLibraryCreate::Main(args, out, err);
    if (errText) *errText = err.str();
    return code;
}

TEST(NameLibraryFiles, CommittedLibrariesHoldEnoughCleanDistinctNames) {
    struct Case {
        const char* file;
        NameLanguage language;
    };
    const Case cases[] = {{"ChinaNameLibrary.txt", NameLanguage::China},
                          {"EnglishNameLibrary.txt", NameLanguage::English},
                          {"KoreaNameLibrary.txt", NameLanguage::Korea},
                          {"JapanNameLibrary.txt", NameLanguage::Japan}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string text = ReadFile(fs::path(BR_CONTENT_DIR) / "data" / c.file);
        // Has to stop the test here: an unreadable file also reads as empty, and text.back() below
        // is undefined on an empty string.
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.find('\r'), std::string::npos);
        EXPECT_EQ(text.find_first_of("<>"), std::string::npos);
        EXPECT_NE(text.back(), '\n') << "a trailing line feed would make an empty last name";

        const std::vector<std::string> lines = SplitLines(text);
        std::set<std::string> distinct;
        std::size_t withScript = 0;
        for (const std::string& line : lines) {
            ASSERT_FALSE(line.empty());
            // The lobby refuses names with blanks, and a library name can become the player's own:
            // it must fit the lobby's name field whole.
            ASSERT_EQ(NameLibraryCreate::NormaliseName(line, NameLibraryCreate::kNameFieldLimit), line)
                << line;
            distinct.insert(line);
            const auto points = CodePoints(line);
            // The three script flags start false and are set by any one matching character; ascii
            // starts true and is cleared by any one character outside ASCII.
            bool hangul = false, kana = false, ideograph = false, ascii = true;
            for (char32_t cp : points) {
                hangul |= IsHangul(cp);
                kana |= IsKana(cp);
                ideograph |= IsIdeograph(cp);
                ascii &= cp < 0x80;
            }
            switch (c.language) {
                case NameLanguage::English:
                    ASSERT_TRUE(ascii) << line;
                    break;
                case NameLanguage::China:
                    ASSERT_TRUE(ideograph && !kana && !hangul) << line;
                    ++withScript;
                    break;
                // A Korean name may contain ideographs as long as it has at least one Hangul
                // syllable and no kana.
                case NameLanguage::Korea:
                    ASSERT_TRUE(hangul && !kana) << line;
                    ++withScript;
                    break;
                // A Japanese name without kana or ideographs, such as one in Latin letters, is
                // allowed, so it is counted here and limited by the share check after the loop.
                case NameLanguage::Japan:
                    ASSERT_FALSE(hangul) << line;
                    if (kana || ideograph) ++withScript;
                    break;
            }
        }
        EXPECT_GE(lines.size(), 3000u);
        EXPECT_EQ(distinct.size(), lines.size()) << "duplicate names";
        if (c.language != NameLanguage::English) {
            // Asks for nine tenths in whole numbers: of 3000 names at least 2700 must be in the
            // script. Chinese and Korean names that pass the assertions above are all counted, so
            // in practice this limits the Japanese library.
            EXPECT_GE(withScript * 10, lines.size() * 9);
        }
    }
}

// The limit the tool keeps is the one the lobby's name field has in the shipped lobby scene.
TEST(NameLibraryFiles, TheNameLimitIsTheLobbyNameFieldsLimit) {
    // With exceptions turned off, bad JSON or an unreadable file gives a discarded value, which is
    // not an object, so the next assertion fails cleanly.
    const nlohmann::json scene = nlohmann::json::parse(
        ReadFile(fs::path(BR_CONTENT_DIR) / "scenes" / "BeginScene.json"), nullptr, false);
    ASSERT_TRUE(scene.is_object());
    std::vector<int> limits;
    // A std::function held by reference lets the lambda call itself for children, so the field is
    // found at any depth in the scene.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& object) {
        if (object.value("name", "") == "NameInputField")
            for (const auto& component : object.value("components", nlohmann::json::array()))
                if (component.value("type", "") == "InputField")
                    limits.push_back(component.value("characterLimit", 0));
        for (const auto& child : object.value("children", nlohmann::json::array())) walk(child);
    };
    for (const auto& object : scene.value("objects", nlohmann::json::array())) walk(object);
    // Exactly one field must match: none would make limits[0] invalid, and several would leave it
    // unclear which one sets the limit.
    ASSERT_EQ(limits.size(), 1u);
    EXPECT_EQ(static_cast<size_t>(limits[0]), NameLibraryCreate::kNameFieldLimit);
}

TEST(NameLibraryCreate, RawListsLoseTheirOldMarkers) {
    struct Case {
        NameLanguage language;
        std::string text;
        std::vector<std::string> names;
    };
    // Chinese lists split at commas and lose the text up to the first ")", so "3)Zhao)x" gives
    // "Zhao)x", while an entry with no marker stays whole. The other languages split at line feeds
    // and are cut at the first "(". Blanks and empty pieces stay in the result, as "John " and ""
    // show; NormaliseName deals with those.
    const Case cases[] = {
        {NameLanguage::China, "1)Li,2)Wang", {"Li", "Wang"}},
        {NameLanguage::China, "Zhang,3)Zhao)x", {"Zhang", "Zhao)x"}},
        {NameLanguage::English, "John (US)", {"John "}},
        {NameLanguage::English, "Ann\nBob(x)(y)\nCid", {"Ann", "Bob", "Cid"}},
        {NameLanguage::Korea, "(all note)\nMin", {"", "Min"}},
        {NameLanguage::Japan, "Yuki\n", {"Yuki", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NameLibraryCreate::ExtractRawNames(c.language, c.text), c.names);
    }
}

TEST(NameLibraryCreate, NormaliseTrimsAndRefusesWhatTheGameCannotShow) {
    struct Case {
        std::string text;
        std::size_t maxLength;
        std::optional<std::string> result;
    };
    // The limit counts characters, not bytes: 李明 takes six bytes yet fits a limit of 2 and is
    // refused at 1. Blanks at the ends are trimmed, while a blank inside refuses the name. The
    // control character case is written as two literals because "\x01b" would be read as the
    // single character 0x1B.
    const Case cases[] = {
        {"  Bob\t", 16, "Bob"},
        {"John ", 16, "John"},
        {"李明", 2, "李明"},
        {"李明", 1, std::nullopt},
        {"Bo b", 16, std::nullopt},
        {"李\u3000明", 16, std::nullopt},  // ideographic space
        {"<b>Bob", 16, std::nullopt},
        {"Bob>", 16, std::nullopt},
        {"Bo\x01"
         "b",
         16, std::nullopt},
        {"\xFF\xFE", 16, std::nullopt},  // not UTF-8
        {"\xC0\xAF", 16, std::nullopt},  // overlong encoding
        {"\xE6\x9D", 16, std::nullopt},  // truncated sequence
        {"", 16, std::nullopt},
        {"   ", 16, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NameLibraryCreate::NormaliseName(c.text, c.maxLength), c.result);
    }
}

TEST(NameLibraryCreate, GeneratorIsSplitMix64AndDrawsIncludeBothEnds) {
    tools::SplitMix64 reference(0);
    // Pins the raw sequence for seed 0, so a change to the generator's arithmetic shows up here
    // directly and not only as different names.
    EXPECT_EQ(reference.Next(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(reference.Next(), 0x6E789E6AA1B965F4ull);

    tools::SplitMix64 random(42);
    bool low = false, high = false;
    // With five possible values, 2000 draws are far more than needed to meet both ends, and the
    // fixed seed gives the same result on every run.
    for (int i = 0; i < 2000; ++i) {
        const std::int64_t value = random.Between(3, 7);
        ASSERT_GE(value, 3);
        ASSERT_LE(value, 7);
        low |= value == 3;
        high |= value == 7;
    }
    EXPECT_TRUE(low && high);
}

TEST(NameLibraryCreate, SmallSourceSetGivesDistinctNamesAndTheSameFilesTwice) {
    TempFolder temp;
    WriteSmallSources(temp.path / "sources");
    const std::string sources = (temp.path / "sources").string();
    for (const char* out : {"out1", "out2"}) {
        // The count applies to each language's file, not to the total. The two runs differ only in
        // their output folder, so any difference between the files would come from the tool
        // itself.
        ASSERT_EQ(RunTool({"--sources", sources, "--out", (temp.path / out).string(), "--count", "30"}), 0);
    }
    for (const char* file :
         {"ChinaNameLibrary.txt", "EnglishNameLibrary.txt", "KoreaNameLibrary.txt", "JapanNameLibrary.txt"}) {
        SCOPED_TRACE(file);
        const std::string first = ReadFile(temp.path / "out1" / file);
        EXPECT_EQ(first, ReadFile(temp.path / "out2" / file));
        const std::vector<std::string> lines = SplitLines(first);
        EXPECT_EQ(lines.size(), 30u);
        EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size());
        EXPECT_EQ(first.find('\r'), std::string::npos);
        for (const std::string& line : lines) EXPECT_FALSE(line.empty());
    }
    // Raw names come first in source order; the one with a blank inside and the repeat are dropped.
    const std::vector<std::string> china = SplitLines(ReadFile(temp.path / "out1" / "ChinaNameLibrary.txt"));
    EXPECT_EQ(china[0], "李明");
    EXPECT_EQ(china[1], "王芳");
    EXPECT_NE(china[2], "张 伟");
}

// The steps share one source folder and damage it bit by bit, so their order matters. From the
// config cases on, each run names a single language, so that damage left by an earlier step is not
// what makes it fail.
TEST(NameLibraryCreate, RefusesBadInputWithAMessage) {
    TempFolder temp;
    const fs::path sources = temp.path / "sources";
    WriteSmallSources(sources);
    const std::string out = (temp.path / "out").string();
    std::string err;

    // More names than the lists can make.
    EXPECT_NE(RunTool({"--sources", sources.string(), "--out", out, "--count", "500"}, &err), 0);
    // Checking the text as well as the exit code shows that the run failed for lack of names and
    // not for some other reason.
    EXPECT_NE(err.find("distinct names"), std::string::npos) << err;

    // These runs cover a zero count, a count that is not a number, a missing output folder, an
    // unknown option and an unknown language. Only a nonzero exit code is required of them.
    EXPECT_NE(RunTool({"--sources", sources.string(), "--out", out, "--count", "0"}, &err), 0);
    EXPECT_NE(RunTool({"--sources", sources.string(), "--out", out, "--count", "x"}, &err), 0);
    EXPECT_NE(RunTool({"--sources", sources.string()}, &err), 0);
    EXPECT_NE(RunTool({"--bogus"}, &err), 0);
    EXPECT_NE(RunTool({"--sources", sources.string(), "--out", out, "--language", "Klingon"}, &err), 0);

    // No config may allow names longer than the lobby's name field.
    WriteFile(sources / "English" / "config.txt", "output EnglishNameLibrary.txt\nseed 1\nmaxLength 13\n");
    // The config now allows 13, one above the limit of 12.
    EXPECT_NE(
        RunTool({"--sources", sources.string(), "--out", out, "--language", "English", "--count", "5"}, &err),
        0);
    EXPECT_NE(err.find("maxLength must be from 1 to 12"), std::string::npos) << err;

    // The config names only a file inside the output folder.
    WriteFile(sources / "English" / "config.txt", "output ../escape.txt\nseed 1\n");
    EXPECT_NE(
        RunTool({"--sources", sources.string(), "--out", out, "--language", "English", "--count", "5"}, &err),
        0);
    // The output folder is temp/out, so "../escape.txt" would land at temp/escape.txt, which is
    // the path checked here.
    EXPECT_FALSE(fs::exists(temp.path / "escape.txt"));

    // A pattern naming a missing list.
    WriteFile(sources / "Korea" / "patterns.txt", "1 {missing}\n");
    EXPECT_NE(
        RunTool({"--sources", sources.string(), "--out", out, "--language", "Korea", "--count", "5"}, &err),
        0);
    // The {missing} placeholder stands for a list file of that name in the language folder, and
    // the message must name that file.
    EXPECT_NE(err.find("missing.txt"), std::string::npos) << err;

    // A missing language folder.
    fs::remove_all(sources / "Japan");
    EXPECT_NE(
        RunTool({"--sources", sources.string(), "--out", out, "--language", "Japan", "--count", "5"}, &err),
        0);
    EXPECT_NE(err.find("config.txt"), std::string::npos) << err;

    // One language alone works while the others are broken.
    EXPECT_EQ(
        RunTool({"--sources", sources.string(), "--out", out, "--language", "China", "--count", "5"}, &err),
        0)
        << err;
    // China's sources were not touched by any step above, so this run still has its raw names and
    // its word lists to draw five names from.
    EXPECT_EQ(SplitLines(ReadFile(fs::path(out) / "ChinaNameLibrary.txt")).size(), 5u);
}

TEST(NameLibraryCreate, HelpPrintsUsage) {
    std::ostringstream out;
    std::ostringstream err;
    // Help needs no other option, counts as success, and goes to the normal output stream, not the
    // error stream.
    EXPECT_EQ(NameLibraryCreate::Main({"--help"}, out, err), 0);
    EXPECT_NE(out.str().find("--sources"), std::string::npos);
    EXPECT_NE(out.str().find("--count"), std::string::npos);
}

}  // namespace
