// The preferences store: typed reads with defaults, when the file is written, what survives a
// crash, what happens to a damaged file, and what the trace shows.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "tests/support/TestWorld.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards.
class TempFolder {
  public:
    // mkdtemp replaces the trailing X characters in place, so it needs a writable, NUL-terminated
    // buffer. The pointer it returns points into that buffer, and path_ copies the text before the
    // buffer goes away.
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        // The range copied from the string leaves out its terminator, which mkdtemp needs to find
        // the end of the pattern.
        buf.push_back('\0');
        path_ = ::mkdtemp(buf.data());
    }
    ~TempFolder() {
        // With an error_code, remove_all reports a failed removal through ec instead of throwing a
        // filesystem error out of a destructor, which would end the process.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return (fs::path(path_) / name).string(); }

  private:
    std::string path_;
};

// A file that does not exist reads as an empty string, the same as an empty file. The mid-frame
// check below relies on this.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Binary mode keeps the bytes exactly as given, so tests can compare them later. The stream closes
// on return, so the text is on disk before a store opens the folder.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Sets a value from Update in a chosen frame and looks at the file from LateUpdate of the
// same frame, to show that nothing is written in the middle of a frame.
class PrefWriter : public Component {
  public:
    int writeFrame = -1;
    // What LateUpdate read in the chosen frame. It is empty when the file did not exist yet.
    std::string fileDuringFrame;
    void Update() override {
        if (Time::frameCount() == writeFrame) {
            PlayerPrefs::SetInt("Skin", 3);
            PlayerPrefs::SetFloat("Money", 250.5f);
        }
    }
    void LateUpdate() override {
        if (Time::frameCount() == writeFrame) fileDuringFrame = ReadFile(PlayerPrefs::Store().FilePath());
    }
};

}  // namespace

TEST(PlayerPrefs, ReadsGiveTheDefaultForAbsentKeysAndOtherTypes) {
    testsupport::TestWorld world;
    world.AddContext();
    PlayerPrefs::SetInt("Skin", 5);
    PlayerPrefs::SetFloat("Money", 1.5f);
    PlayerPrefs::SetString("PlayerName", "Kai");

    // The reader picks which expected field is compared. The other two hold fillers (0 or nullptr)
    // that are not looked at.
    struct Case {
        const char* key;
        char reader;  // i, f, s
        int expectInt;
        float expectFloat;
        const char* expectString;
    };
    // Defaults used: int 7, float 9.25, string "dflt".
    const Case cases[] = {
        {"Skin", 'i', 5, 0, nullptr},       {"Skin", 'f', 0, 9.25f, nullptr},
        {"Skin", 's', 0, 0, "dflt"},        {"Money", 'i', 7, 0, nullptr},
        {"Money", 'f', 0, 1.5f, nullptr},   {"Money", 's', 0, 0, "dflt"},
        {"PlayerName", 'i', 7, 0, nullptr}, {"PlayerName", 'f', 0, 9.25f, nullptr},
        {"PlayerName", 's', 0, 0, "Kai"},   {"Absent", 'i', 7, 0, nullptr},
        {"Absent", 'f', 0, 9.25f, nullptr}, {"Absent", 's', 0, 0, "dflt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " read as " + c.reader);
        if (c.reader == 'i') {
            // No conversion takes place between types: "Money" holds the float 1.5, so reading it
            // as an int gives the default 7, not 1.
            EXPECT_EQ(PlayerPrefs::GetInt(c.key, 7), c.expectInt);
        } else if (c.reader == 'f') {
            EXPECT_EQ(PlayerPrefs::GetFloat(c.key, 9.25f), c.expectFloat);
        } else {
            EXPECT_EQ(PlayerPrefs::GetString(c.key, "dflt"), c.expectString);
        }
    }
    // Without an explicit default, an absent key reads as zero or as an empty string.
    EXPECT_EQ(PlayerPrefs::GetInt("Absent"), 0);
    EXPECT_EQ(PlayerPrefs::GetString("Absent"), "");

    // A write of another type replaces the key's type.
    PlayerPrefs::SetFloat("Skin", 2.0f);
    // The default -1 tells the outcomes apart: a converted float would read as 2, while the old
    // int would still read as 5.
    EXPECT_EQ(PlayerPrefs::GetInt("Skin", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("Skin"), 2.0f);

    EXPECT_TRUE(PlayerPrefs::HasKey("Money"));
    PlayerPrefs::DeleteKey("Money");
    EXPECT_FALSE(PlayerPrefs::HasKey("Money"));
    // After the delete, the caller's default 3.0 comes back and not the stored 1.5, so the key
    // behaves like one that was never set.
    EXPECT_EQ(PlayerPrefs::GetFloat("Money", 3.0f), 3.0f);
    // "Skin" and "PlayerName" are still set at this point, so the two checks that follow do test
    // DeleteAll.
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerName"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Skin"));
}

TEST(PlayerPrefs, EachContextHasItsOwnStore) {
    testsupport::TestWorld world;
    Context& a = world.AddContext();
    Context& b = world.AddContext();
    {
        // The static PlayerPrefs calls go to the store of the current context. The scope selects
        // that context and ends with the block, before the second context is selected.
        ContextScope s(a);
        PlayerPrefs::SetInt("Skin", 1);
    }
    ContextScope s(b);
    EXPECT_FALSE(PlayerPrefs::HasKey("Skin"));
}

TEST(PlayerPrefs, NonFiniteFloatsAreRefused) {
    testsupport::TestWorld world;
    Context& ctx = world.AddContext();
    ctx.Log().SetCapture(true);
    PlayerPrefs::SetFloat("Money", 4.0f);
    // A refused write leaves the earlier value in place: "Money" stays 4.0 and is neither cleared
    // nor set to zero.
    PlayerPrefs::SetFloat("Money", std::nanf(""));
    PlayerPrefs::SetFloat("Money", INFINITY);
    EXPECT_EQ(PlayerPrefs::GetFloat("Money"), 4.0f);
    EXPECT_TRUE(ctx.Log().Contains("non-finite"));
}

TEST(PlayerPrefsFile, WrittenOnlyAtTheEndOfAFrameThatChangedIt) {
    TempFolder dir;
    testsupport::TestWorld world;
    Context& ctx = world.AddContext();
    PrefsStore& store = ctx.GetSystem<PrefsStore>();
    ASSERT_TRUE(store.OpenFolder(dir.Path()));
    auto& writer = ctx.CreateGameObject("writer").AddComponent<PrefWriter>();
    writer.writeFrame = 3;

    // Frames 1 and 2 change no value, so nothing is saved. Opening an empty folder does not create
    // the file either.
    ctx.StepFrames(2);
    EXPECT_EQ(store.SaveCount(), 0);
    EXPECT_FALSE(fs::exists(store.FilePath()));

    ctx.StepFrame();  // frame 3: two writes, one save after the frame
    // The values were set in Update, yet LateUpdate of the same frame found no text to read.
    EXPECT_EQ(writer.fileDuringFrame, "");
    EXPECT_EQ(store.SaveCount(), 1);
    std::map<std::string, PrefsStore::Entry, std::less<>> onDisk;
    std::string error;
    ASSERT_TRUE(PrefsStore::Parse(ReadFile(store.FilePath()), onDisk, &error)) << error;
    // std::get throws when the variant holds another type, so these two lines check that the types
    // survived as well as the values.
    EXPECT_EQ(std::get<int32_t>(onDisk.at("Skin")), 3);
    // 250.5 has an exact binary form, so it can be compared without a tolerance.
    EXPECT_EQ(std::get<float>(onDisk.at("Money")), 250.5f);

    ctx.StepFrames(3);  // nothing changed
    EXPECT_EQ(store.SaveCount(), 1);
    PlayerPrefs::SetInt("Skin", 3);  // the same value again is no change
    ctx.StepFrame();
    EXPECT_EQ(store.SaveCount(), 1);
    PlayerPrefs::SetInt("Skin", 4);
    ctx.StepFrame();
    EXPECT_EQ(store.SaveCount(), 2);
}

TEST(PlayerPrefsFile, ValuesSurviveAReopenAndShutdownSavesPendingWrites) {
    TempFolder dir;
    // A two-byte UTF-8 letter, quotes and a newline: characters that the JSON text must escape or
    // pass through unchanged. The second hex escape ends before the i, which is not a hex digit.
    const std::string name = "K\xc3\xa4i \"quoted\"\n";
    {
        testsupport::TestWorld world;
        Context& ctx = world.AddContext();
        ctx.GetSystem<PrefsStore>().OpenFolder(dir.Path());
        // 0.1 has no exact binary form, so the saved text must carry enough digits to give back
        // the same float.
        PlayerPrefs::SetFloat("Volume", 0.1f);
        PlayerPrefs::SetInt("Min", INT32_MIN);
        PlayerPrefs::SetString("PlayerName", name);
        PlayerPrefs::SetString("", "empty key");
        // No frame runs: the context's shutdown writes the file.
    }
    testsupport::TestWorld world;
    Context& ctx = world.AddContext();
    // This is a new store in a new world, so the values read below can only have come from the
    // file.
    ctx.GetSystem<PrefsStore>().OpenFolder(dir.Path());
    EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.1f);  // bit-exact
    EXPECT_EQ(PlayerPrefs::GetInt("Min"), INT32_MIN);
    EXPECT_EQ(PlayerPrefs::GetString("PlayerName"), name);
    EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");
    EXPECT_FALSE(fs::exists(dir.File("prefs.json.tmp")));
}

TEST(PlayerPrefsFile, AFileThatIsNotAPreferencesObjectIsMovedAsideAndTheStoreStartsEmpty) {
    // A mix of text that is not complete JSON and valid JSON whose top level is an array or a
    // string instead of an object.
    const std::vector<std::string> damaged = {
        "",
        "{\"int\": {\"Skin\": 1",
        "[1, 2]",
        "\"PlayerName\"",
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE("file: " + text);
        TempFolder dir;
        WriteFile(dir.File("prefs.json"), text);
        testsupport::TestWorld world;
        Context& ctx = world.AddContext();
        // Capture has to be on before OpenFolder, because the message checked below is logged
        // while the file is loaded.
        ctx.Log().SetCapture(true);
        // Opening succeeds even though the file is damaged. The damage shows only in the log and
        // in the file moved aside.
        ASSERT_TRUE(ctx.GetSystem<PrefsStore>().OpenFolder(dir.Path()));
        EXPECT_TRUE(ctx.GetSystem<PrefsStore>().Entries().empty());
        EXPECT_TRUE(ctx.Log().Contains("damaged"));
        EXPECT_EQ(ReadFile(dir.File("prefs.json.damaged")), text);  // kept, not lost
        // The store must remain usable: this change creates a new, readable prefs.json and leaves
        // the file moved aside untouched.
        PlayerPrefs::SetInt("Skin", 2);
        ctx.StepFrame();
        EXPECT_EQ(ReadFile(dir.File("prefs.json.damaged")), text);
        std::map<std::string, PrefsStore::Entry, std::less<>> onDisk;
        std::string error;
        EXPECT_TRUE(PrefsStore::Parse(ReadFile(dir.File("prefs.json")), onDisk, &error)) << error;
    }
    // A second damaged file does not overwrite the first one moved aside.
    TempFolder dir;
    // The usual name for a file moved aside is already taken, so the store has to pick the next
    // one, with .1 added.
    WriteFile(dir.File("prefs.json.damaged"), "first");
    WriteFile(dir.File("prefs.json"), "second");
    testsupport::TestWorld world;
    world.AddContext().GetSystem<PrefsStore>().OpenFolder(dir.Path());
    EXPECT_EQ(ReadFile(dir.File("prefs.json.damaged")), "first");
    EXPECT_EQ(ReadFile(dir.File("prefs.json.damaged.1")), "second");
}

// One unreadable entry costs that entry only: the player's name and every other setting stay,
// the original is kept beside the file, and the next save writes the readable entries back.
TEST(PlayerPrefsFile, UnreadableEntriesAreLeftOutAndEveryOtherEntryIsKept) {
    const std::string good = "\"PlayerName\": \"Kai\"";
    struct Case {
        std::string file;
        std::string badKey;  // in the log line
        size_t kept;         // entries read
    };
    // The first five rows spoil "Skin" and keep "Gun" and "PlayerName", hence 2. Their bad values
    // are a string, a fraction and integers outside 32 bits, such as -2147483649, one below the
    // minimum. Next, a whole section of the wrong type is logged by its section name. 1e300 fits a
    // double but not a float. The last row has two bad entries and keeps only the name; the log
    // must also mention the second one.
    const std::vector<Case> cases = {
        {"{\"int\": {\"Skin\": \"2\", \"Gun\": 3}, \"string\": {" + good + "}}", "Skin", 2},
        {"{\"int\": {\"Skin\": 1.5, \"Gun\": 3}, \"string\": {" + good + "}}", "Skin", 2},
        {"{\"int\": {\"Skin\": 99999999999, \"Gun\": 3}, \"string\": {" + good + "}}", "Skin", 2},
        {"{\"int\": {\"Skin\": -2147483649, \"Gun\": 3}, \"string\": {" + good + "}}", "Skin", 2},
        {"{\"int\": {\"Skin\": 18446744073709551615, \"Gun\": 3}, \"string\": {" + good + "}}", "Skin", 2},
        {"{\"float\": \"x\", \"int\": {\"Gun\": 3}, \"string\": {" + good + "}}", "float", 2},
        {"{\"float\": {\"Money\": 1e300, \"Vol\": 0.5}, \"string\": {" + good + "}}", "Money", 2},
        {"{\"float\": {\"Money\": null}, \"string\": {" + good + ", \"Pic0\": 4}}", "Pic0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("file: " + c.file);
        TempFolder dir;
        WriteFile(dir.File("prefs.json"), c.file);
        testsupport::TestWorld world;
        Context& ctx = world.AddContext();
        ctx.Log().SetCapture(true);
        auto& store = ctx.GetSystem<PrefsStore>();
        ASSERT_TRUE(store.OpenFolder(dir.Path()));
        EXPECT_EQ(store.GetString("PlayerName"), "Kai");
        EXPECT_EQ(store.Entries().size(), c.kept);
        EXPECT_TRUE(ctx.Log().Contains(c.badKey));
        EXPECT_EQ(ReadFile(dir.File("prefs.json.damaged")), c.file);  // the original, as it was
        // The file itself is rewritten with what could be read, without waiting for a change.
        ctx.StepFrame();
        std::map<std::string, PrefsStore::Entry, std::less<>> onDisk;
        std::string error;
        std::vector<std::string> setAside;
        // Parse returns true even when it skips entries and lists them in setAside. The list must
        // be empty here, because the rewritten file holds just the entries that were readable.
        ASSERT_TRUE(PrefsStore::Parse(ReadFile(dir.File("prefs.json")), onDisk, &error, &setAside)) << error;
        EXPECT_TRUE(setAside.empty());
        // Compares keys, types and values together, since the entries are variants.
        EXPECT_EQ(onDisk, store.Entries());
        EXPECT_EQ(ReadFile(dir.File("prefs.json.damaged")), c.file);
    }
    // A store already holding values before it is bound keeps them over the file's readable ones.
    TempFolder dir;
    WriteFile(dir.File("prefs.json"), cases[0].file);
    testsupport::TestWorld world;
    world.AddContext();
    // Set before the store is bound to a folder. The file says "Gun" is 3, but the 7 already in
    // memory wins, while "PlayerName", absent from memory, is taken from the file.
    PlayerPrefs::SetInt("Gun", 7);
    ASSERT_TRUE(PlayerPrefs::Store().OpenFolder(dir.Path()));
    EXPECT_EQ(PlayerPrefs::GetInt("Gun"), 7);
    EXPECT_EQ(PlayerPrefs::GetString("PlayerName"), "Kai");
}

// An oversized file is refused by its size, before it is read, and kept aside whole.
TEST(PlayerPrefsFile, AFileOverTheSizeCapIsMovedAsideUnread) {
    TempFolder dir;
    // The value alone fills the cap, and the JSON around it pushes the file over. The text is
    // valid JSON, so its size is the one reason to refuse it.
    std::string big =
        "{\"string\": {\"PlayerName\": \"" + std::string(PrefsStore::kMaxFileBytes, 'a') + "\"}}";
    WriteFile(dir.File("prefs.json"), big);
    testsupport::TestWorld world;
    Context& ctx = world.AddContext();
    ctx.Log().SetCapture(true);
    ASSERT_TRUE(ctx.GetSystem<PrefsStore>().OpenFolder(dir.Path()));
    EXPECT_TRUE(ctx.GetSystem<PrefsStore>().Entries().empty());
    EXPECT_TRUE(ctx.Log().Contains("larger than"));
    // The full length shows that the file was moved aside whole and not cut down to the cap.
    EXPECT_EQ(fs::file_size(dir.File("prefs.json.damaged")), big.size());
    EXPECT_FALSE(fs::exists(dir.File("prefs.json")));

    // Just under the cap still loads.
    TempFolder fits;
    std::string text = "{\"string\": {\"PlayerName\": \"\"}}";
    const size_t frame = text.size();
    // The text ends in a quote and two braces, so inserting three characters before the end puts
    // the letters inside the empty value. The text is 30 bytes long, so they go in at index 27 and
    // the total comes to exactly kMaxFileBytes, a size that still loads.
    text.insert(text.size() - 3, PrefsStore::kMaxFileBytes - frame, 'a');
    ASSERT_EQ(text.size(), PrefsStore::kMaxFileBytes);
    WriteFile(fits.File("prefs.json"), text);
    testsupport::TestWorld other;
    other.AddContext();
    ASSERT_TRUE(PlayerPrefs::Store().OpenFolder(fits.Path()));
    EXPECT_EQ(PlayerPrefs::GetString("PlayerName").size(), PrefsStore::kMaxFileBytes - frame);
}

// A process killed at any moment of its saves leaves the last complete file or the one
// before it: never a partial, empty or unparsable file.
TEST(PlayerPrefsFile, AProcessKilledWhileSavingNeverLeavesACorruptFile) {
    // With 150 values of at least 100 characters each, a generation takes up more than 15,000
    // bytes.
    constexpr int kKeys = 150;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempFolder dir;
        // The child uses this pipe to tell the parent that complete saves exist, so the kill
        // cannot come before there is a file to check.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            // This store has no context and no frames, so it is saved by the explicit Save call
            // below. The child never leaves the loop normally, so it runs neither the rest of the
            // test nor the destructor that would delete the folder.
            PrefsStore store;
            store.OpenFolder(dir.Path());
            for (int gen = 1;; ++gen) {
                // Every value of one generation carries the generation number, so a file
                // mixing two generations (a torn write) is detectable.
                for (int k = 0; k < kKeys; ++k)
                    store.SetString("key" + std::to_string(k),
                                    std::string(100 + gen % 50, 'a' + gen % 26) + "#" + std::to_string(gen));
                // Stored in the same file as the other keys, so the parent can learn which
                // generation it found and check each value against it.
                store.SetInt("gen", gen);
                store.Save();
                // Reported after the second save, so the kill lands in a later cycle with complete
                // files already behind it. This is why the parent can require a generation of at
                // least 2.
                if (gen == 2) {
                    char c = 'r';
                    if (::write(ready[1], &c, 1) != 1) ::_exit(2);
                }
            }
        }
        ::close(ready[1]);
        char c;
        // Blocks until the child reports. The parent has closed its own write end, so a child that
        // dies early makes read return 0 instead of leaving the test hanging.
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(round * 700));  // spread the kill over the save cycle
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Confirms that the kill ended the child, and not its own _exit after a failed write to
        // the pipe.
        ASSERT_TRUE(WIFSIGNALED(status));

        std::map<std::string, PrefsStore::Entry, std::less<>> onDisk;
        std::string error;
        std::string text = ReadFile(dir.File("prefs.json"));
        ASSERT_TRUE(PrefsStore::Parse(text, onDisk, &error)) << error;
        ASSERT_TRUE(onDisk.count("gen"));
        int gen = std::get<int32_t>(onDisk.at("gen"));
        EXPECT_GE(gen, 2);
        // The 150 numbered keys plus "gen".
        ASSERT_EQ(onDisk.size(), static_cast<size_t>(kKeys + 1));
        for (int k = 0; k < kKeys; ++k) {
            const std::string& v = std::get<std::string>(onDisk.at("key" + std::to_string(k)));
            // The text after the # is the generation number. In generation 3 a value is 103
            // letters d followed by "#3", which gives "3". The padding is all letters, so the
            // first # is the separator.
            EXPECT_EQ(v.substr(v.find('#') + 1), std::to_string(gen));
        }
        // Reopening after the crash finds the same values and no leftover temporary.
        PrefsStore reopened;
        reopened.OpenFolder(dir.Path());
        EXPECT_EQ(reopened.GetInt("gen"), gen);
        EXPECT_FALSE(fs::exists(dir.File("prefs.json.tmp")));
        EXPECT_FALSE(fs::exists(dir.File("prefs.json.damaged")));
    }
}

TEST(PlayerPrefs, WritesAreTracedAndProtectedValuesNeverAppear) {
    testsupport::TestWorld world;
    Context& ctx = world.AddContext();
    std::vector<nlohmann::json> lines;
    ctx.Trace().SetSink([&](const std::string& line) { lines.push_back(nlohmann::json::parse(line)); });
    // Marked before the writes, so the password is already protected when its line is traced. The
    // call adds no line itself: the five lines are four sets and one delete.
    PlayerPrefs::SetProtected("Password");
    PlayerPrefs::SetInt("Skin", 2);
    PlayerPrefs::SetFloat("Money", 12.5f);
    PlayerPrefs::SetString("PlayerName", "Kai");
    PlayerPrefs::SetString("Password", "hunter2-sealed");
    PlayerPrefs::DeleteKey("Skin");

    // An ASSERT, because the checks below index up to lines[4].
    ASSERT_EQ(lines.size(), 5u);
    for (auto& l : lines) EXPECT_EQ(l["kind"], "pref");
    EXPECT_EQ(lines[0]["key"], "Skin");
    EXPECT_EQ(lines[0]["type"], "int");
    EXPECT_EQ(lines[0]["value"], 2);
    EXPECT_EQ(lines[1]["type"], "float");
    EXPECT_EQ(lines[1]["value"], 12.5);
    EXPECT_EQ(lines[2]["value"], "Kai");
    EXPECT_EQ(lines[3]["key"], "Password");
    EXPECT_EQ(lines[3]["type"], "string");
    EXPECT_EQ(lines[3]["value"], "<protected>");
    EXPECT_EQ(lines[4]["deleted"], true);
    // Searches the whole line, so the secret cannot slip through under another field either.
    for (auto& l : lines) EXPECT_EQ(l.dump().find("hunter2"), std::string::npos);
    // Protection masks the trace only. The store still returns the real value.
    EXPECT_EQ(PlayerPrefs::GetString("Password"), "hunter2-sealed");
}
