// The `battle` command line, through the built executable: a bad option ends the run with exit
// code 2 and a message naming the problem, a failure during the run with 1; --help prints the
// usage and exits 0.
#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/apps/HostRunSupport.h"

namespace {

using ::testing::HasSubstr;

// What one run of the program left behind. The exit code starts at -1, which no test here expects,
// so a run that could not start fails its check instead of passing by chance.
struct Result {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Single-quotes `s` for the shell.
std::string Quote(const std::string& s) {
    // Between single quotes the shell takes every character literally except the quote itself, so
    // each quote closes the string, adds an escaped quote and opens it again: it's becomes
    // 'it'\''s'. An empty string becomes '', which the shell still passes on as an argument; cases
    // such as an empty --name depend on that.
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

Result RunBattle(const std::vector<std::string>& args) {
    std::string command = Quote(std::string(BR_BINARY_DIR) + "/apps/battle/battle");
    for (const auto& a : args) command += " " + Quote(a);
    // Stays outside the quotes so that the shell acts on it. The pipe carries only standard
    // output, so without this a message written to standard error would be missing from the
    // result.
    command += " 2>&1";
    Result r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    // Reads until the output ends. The buffer has no terminating zero, so each append takes
    // exactly the n bytes just read. Closing the pipe earlier could end the program with a
    // broken-pipe signal and change its exit code.
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) r.output.append(buf, n);
    int status = ::pclose(pipe);
    // Only a normal exit has a code to take out. The status is the shell's, so a program killed by
    // a signal shows as -1 or as 128 plus the signal number, depending on whether the shell stayed
    // in between; neither equals 0, 1 or 2.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

struct BadCase {
    std::vector<std::string> args;
    // Has to be the start of the message, since the test looks for it directly after the "battle:
    // " prefix.
    std::string message;  // a part of the message
};

TEST(BattleCommandLine, BadOptionsExitWithCode2AndSayWhy) {
    hosttest::TempFolder folder;
    const std::string profile = folder / "profile";
    const std::string keys = folder / "keys";
    const std::string twoClientScript = folder / "two-clients.json";
    // A well-formed script that names client 2, so it needs at least three clients. With --clients
    // 2 the allowed range is 0 to 1, without --clients it is 0 to 0. The autopilot case passes
    // --clients 3, so the range check is not what refuses it.
    std::ofstream(twoClientScript) << R"([{"client": 2, "at": 1, "press": "Jump"}])";
    const std::string badScript = folder / "bad.json";
    std::ofstream(badScript) << R"([{"at": 1, "hold": "Vertical", "for": "ever"}])";
    // Several number cases sit just outside the bounds, such as 0 and 101 for 1 to 100, or are
    // only partly a number, such as 3x. The value nan needs its own row because every ordering
    // comparison with it is false, so a bare "zero or less" test would let it through. A row with
    // an option name alone tests the missing value.
    const std::vector<BadCase> cases = {
        {{"--mode", "lan"}, "--mode takes offline or online"},
        {{"--mode"}, "--mode takes offline or online"},
        {{"--clients", "0"}, "--clients takes a number from 1 to 100"},
        {{"--clients", "101"}, "--clients takes a number from 1 to 100"},
        {{"--clients", "3x"}, "--clients takes a number from 1 to 100"},
        {{"--seed", "-1"}, "--seed takes a non-negative number"},
        {{"--frames", "ten"}, "--frames takes a non-negative number"},
        {{"--max-seconds", "0"}, "--max-seconds takes a positive number"},
        {{"--server", "localhost"}, "--server takes HOST:PORT"},
        {{"--backend", ":8080"}, "--backend takes HOST:PORT"},
        {{"--name", ""}, "--name takes a name"},
        {{"--account", "admin"}, "--account takes guest"},
        {{"--shop", "glider:x"}, "--shop: \"glider:x\""},
        {{"--shop", "coins:9000,hat:1"}, "--shop: \"hat:1\""},
        {{"--shop", ""}, "--shop: \"\""},
        {{"--profile"}, "--profile takes a folder"},
        {{"--trace"}, "--trace takes a file"},
        // An empty name is refused, not taken as "the default" or "the current folder".
        {{"--profile", ""}, "--profile takes a folder"},
        {{"--key-dir", ""}, "--key-dir takes a folder"},
        {{"--trace", ""}, "--trace takes a file"},
        {{"--content", ""}, "--content takes a folder"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"--script", folder / "no-such-script.json"}, "--script: cannot read"},
        {{"--script", badScript}, "--script: step 0: \"for\" must be a number"},
        // The script's clients are checked against --clients, given before or after it.
        {{"--script", twoClientScript, "--mode", "online", "--clients", "2"},
         "--script: step 0: \"client\" must be a client number from 0 to 1"},
        {{"--script", twoClientScript}, "--script: step 0: \"client\" must be a client number from 0 to 0"},
        {{"--script", ""}, "--script takes a file"},
        {{"--mode", "online", "--match-size", "1"}, "--match-size takes a number from 2 to 100"},
        {{"--mode", "online", "--match-size", "101"}, "--match-size takes a number from 2 to 100"},
        {{"--mode", "online", "--match-size", "ten"}, "--match-size takes a number from 2 to 100"},
        {{"--mode", "online", "--clients", "4", "--match-size", "3"},
         "--match-size 3 is smaller than --clients 4"},
        {{"--match-size", "12"}, "--match-size is for --mode online"},
        {{"--no-bots"}, "--no-bots is for --mode online"},
        {{"--mode", "online", "--leave", "0"}, "--leave takes WHO@S"},
        {{"--mode", "online", "--leave", "host@5"}, "--leave takes WHO@S"},
        {{"--mode", "online", "--leave"}, "--leave takes WHO@S"},
        {{"--mode", "online", "--clients", "2", "--leave", "2@5"}, "--leave 2@5 names client 2 of 2"},
        {{"--leave", "master@5"}, "--leave is for --mode online"},
        {{"--match-seconds", "0"}, "--match-seconds takes a positive number"},
        {{"--mode", "online", "--drop-percent", "60"}, "--drop-percent takes a number from 0 to 50"},
        {{"--mode", "online", "--drop-percent", "5"}, "--drop-percent needs --server"},
        {{"--match-seconds", "nan"}, "--match-seconds takes a positive number"},
        {{"--mode", "online", "--practice"}, "--practice is for --mode offline"},
        {{"--practice-at", "1,2,3"}, "--practice-at needs --practice"},
        {{"--practice", "--practice-at", "1,2"}, "--practice-at takes X,Y,Z"},
        {{"--loadout", "Rifle"}, "--loadout needs --practice"},
        {{"--autopilot", "yes"}, "--autopilot takes on or off"},
        {{"--autopilot"}, "--autopilot takes on or off"},
        {{"--matches", "0"}, "--matches takes a number from 1 to 1000"},
        {{"--matches", "1001"}, "--matches takes a number from 1 to 1000"},
        {{"--matches", "two"}, "--matches takes a number from 1 to 1000"},
        // Two drivers of one player's input would fight over it.
        {{"--autopilot", "on", "--script", twoClientScript, "--mode", "online", "--clients", "3"},
         "--autopilot on and --script both drive the player"},
        {{"--practice", "--loadout", "vest:9"}, "--loadout: \"vest:9\": vest takes a level from 1 to 3"},
        // Found only when the host sets up.
        {{"--mode", "online", "--server", "127.0.0.1:0"},
         "--server takes HOST:PORT with a port from 1 to 65535"},
        {{"--mode", "online", "--server", ":7000"}, "--server takes HOST:PORT with a port from 1 to 65535"},
        {{"--backend", "127.0.0.1:70000"}, "--backend takes HOST:PORT with a port from 1 to 65535"},
        {{"--backend", "http://10.0.0.5:8741"}, "--backend refuses plain HTTP to 10.0.0.5"},
        {{"--backend-ca", "ca.pem"}, "--backend-ca needs an https:// --backend"},
        {{"--content", folder / "no-such-folder"}, "content folder"},
        {{"--trace", folder / "no-such-folder/trace.jsonl"}, "cannot write the trace file"},
    };
    for (const auto& c : cases) {
        // Never the user's own folders, even when a case gets past the parser; the case goes
        // last, so a dangling option stays dangling.
        std::vector<std::string> args = {"--profile", profile, "--key-dir", keys, "--frames", "1", "--quiet"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = RunBattle(args);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_THAT(r.output, HasSubstr("battle: " + c.message));
    }
}

// A run that fails on the way ends with exit code 1 and a line saying what failed, never 0.
TEST(BattleCommandLine, FailuresDuringTheRunExitWithCode1AndSayWhy) {
    struct Case {
        std::string what;
        std::vector<std::string> args;
        // Puts the obstacle in place before the run; null when the case needs none. A plain
        // function pointer accepts only lambdas without captures, so the folder comes in as an
        // argument.
        void (*prepare)(const hosttest::TempFolder&);
        std::string message;
    };
    // /dev/full opens like an ordinary file but refuses writes as if the disk were full, so the
    // failure comes during the run and gives 1. A trace path in a folder that does not exist gives
    // 2 in the test above.
    const std::vector<Case> cases = {
        {"a trace file that takes no writes",
         {"--trace", "/dev/full"},
         nullptr,
         "cannot write the trace file"},
        {"preferences that cannot be saved",
         {"--frames", "150", "--name", "Kai"},
         [](const hosttest::TempFolder& f) {
             // The temporary file of every save is a folder with something in it: each save fails.
             std::filesystem::create_directories(f / "profile/prefs.json.tmp/in-the-way");
         },
         "the preferences could not be saved"},
        {"a scene whose content has an error",
         {"--content", "CONTENT"},
         [](const hosttest::TempFolder& f) {
             std::filesystem::create_directories(f / "content/scenes");
             std::ofstream(f / "content/scenes/build.json") << R"({"scenes": ["Broken"]})";
             std::ofstream(f / "content/scenes/Broken.json")
                 << R"({"objects": [{"name": "Menu", "components": [{"type": "NoSuchComponent"}]}]})";
         },
         "NoSuchComponent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, so an obstacle prepared for one run cannot disturb the next.
        hosttest::TempFolder folder;
        if (c.prepare) c.prepare(folder);
        std::vector<std::string> args = {
            "--profile", folder / "profile", "--key-dir", folder / "keys", "--frames", "30", "--quiet"};
        // CONTENT stands for a path that is not known when the table is built, because the folder
        // is made inside this loop. An argument that is exactly this word is replaced; the others
        // pass unchanged.
        for (const auto& a : c.args) args.push_back(a == "CONTENT" ? folder / "content" : a);
        Result r = RunBattle(args);
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_THAT(r.output, HasSubstr(c.message));
    }
}

// Runs with --help alone, without the folder options the other tests pass. The expected lines are
// a selection of the options, not the full list.
TEST(BattleCommandLine, HelpPrintsTheUsageAndExits0) {
    Result r = RunBattle({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_THAT(r.output, HasSubstr("Usage: battle [options]"));
    EXPECT_THAT(r.output, HasSubstr("--shop STEPS"));
    EXPECT_THAT(r.output, HasSubstr("--script FILE"));
    EXPECT_THAT(r.output, HasSubstr("--match-size M"));
    EXPECT_THAT(r.output, HasSubstr("--no-bots"));
    EXPECT_THAT(r.output, HasSubstr("--leave WHO@S"));
    EXPECT_THAT(r.output, HasSubstr("--practice-at X,Y,Z"));
    EXPECT_THAT(r.output, HasSubstr("--loadout ITEMS"));
    EXPECT_THAT(r.output, HasSubstr("--match-seconds S"));
}

}  // namespace
