// Whole matches through the host: the autopilot plays, the end panel opens, the host presses
// its way back to the lobby and the run ends there; the summary agrees with the trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "apps/battle/BattleHost.h"
#include "tests/apps/HostRunSupport.h"

namespace {

using hosttest::HostRun;
using hosttest::TempFolder;

struct WholeRun {
    HostRun run;
    std::vector<battle::MatchSummary> matches;
};

WholeRun PlayWhole(const TempFolder& folder, uint64_t seed, int matches = 1) {
    battle::HostOptions o = hosttest::Options(folder, 0);
    o.frames = 0;  // to the end of the matches
    o.seed = seed;
    o.matches = matches;
    WholeRun w;
    {
        battle::BattleHost host(o);
        w.run.exitCode = host.Run();
        w.matches = host.Summaries(0);
    }
    std::ifstream in(o.traceFile);
    for (std::string line; std::getline(in, line);) {
        w.run.lines.push_back(line);
        w.run.events.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return w;
}

// The summary of one match against the trace events between its scene load and the next
// match scene's.
void ExpectSummaryMatchesTrace(const battle::MatchSummary& m, const std::vector<nlohmann::json>& events) {
    std::vector<nlohmann::json> ends, localDeaths, stages;
    for (const auto& e : events) {
        double t = e.value("t", -1.0);
        if (t < m.start || t > m.end) continue;
        const std::string kind = e.value("kind", "");
        if (kind == "match_end") ends.push_back(e);
        if (kind == "death" && e.value("local", false)) localDeaths.push_back(e);
        if (kind == "circle_stage") stages.push_back(e);
    }
    ASSERT_EQ(ends.size(), 1u) << "one end panel per match";
    EXPECT_DOUBLE_EQ(ends[0].value("t", -1.0), m.end);
    EXPECT_EQ(ends[0].value("rank", -1), m.rank);
    EXPECT_EQ(ends[0].value("kills", -1), m.kills);
    EXPECT_DOUBLE_EQ(ends[0].value("reward", -1.0), m.reward);
    EXPECT_EQ(ends[0].value("winner", false), m.winner);
    if (m.winner) {
        EXPECT_EQ(m.cause, "Winner");
        EXPECT_TRUE(localDeaths.empty());
    } else {
        ASSERT_EQ(localDeaths.size(), 1u);
        EXPECT_EQ(localDeaths[0].value("killer", ""), m.cause);
    }
    int top = 0;
    for (const auto& s : stages)
        for (const auto& n : s["stages"]) top = std::max(top, n.get<int>());
    EXPECT_EQ(m.waves.empty() ? 0 : m.waves.back().wave, top);
}

TEST(WholeOfflineMatch, EndsAtTheEndPanelBackInTheLobbyAndItsSummaryMatchesTheTrace) {
    TempFolder folder;
    WholeRun w = PlayWhole(folder, 3);
    EXPECT_EQ(w.run.exitCode, 0);
    ASSERT_EQ(w.matches.size(), 1u);
    const battle::MatchSummary& m = w.matches[0];
    ASSERT_TRUE(m.Ended());
    EXPECT_TRUE(m.backInLobby);
    EXPECT_EQ(m.mode, "offline");
    EXPECT_EQ(m.seed, 3u);
    ExpectSummaryMatchesTrace(m, w.run.events);

    // The player played: it jumped by the leave button, landed and picked something up.
    auto jumps = w.run.Of("jump");
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_EQ(jumps[0].value("by", ""), "button");
    EXPECT_FALSE(w.run.Of("land").empty());
    EXPECT_FALSE(w.run.Of("pickup").empty());
    // The end panel was pressed and the run ended in the lobby.
    auto shown = w.run.Shown("0");
    EXPECT_NE(std::find(shown.begin(), shown.end(), "end panel: pressed BackToLobby"), shown.end());
    auto scenes = w.run.Scenes("0");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back(), "BeginScene");
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), "MainScene_Offline"), 1);

    // The same seed plays the same match: the first 300 s of a second run are the same lines.
    TempFolder again;
    battle::HostOptions o = hosttest::Options(again, 300);
    o.seed = 3;
    HostRun prefix = hosttest::RunHost(o);
    ASSERT_FALSE(prefix.lines.empty());
    // The navigation bake's wall-clock times are the trace's only fields that are not simulated.
    static const std::regex bakeTime("\"(navBakeMs|ms|lookupMs)\":[-0-9.e+]+");
    static const std::regex bakeText("inside a frame \\([0-9.]+ ms\\)");
    auto strip = [](std::string line, const std::string& path) {
        for (size_t at; (at = line.find(path)) != std::string::npos;)
            line.replace(at, path.size(), "<folder>");
        return std::regex_replace(std::regex_replace(line, bakeTime, "\"$1\":0"), bakeText, "inside a frame");
    };
    size_t compared = 0;
    for (size_t i = 0; i < prefix.lines.size() && i < w.run.lines.size(); ++i) {
        if (prefix.events[i].value("t", 0.0) >= 299.0) break;
        ASSERT_EQ(strip(prefix.lines[i], again.path()), strip(w.run.lines[i], folder.path()))
            << "first difference at line " << i;
        ++compared;
    }
    EXPECT_GT(compared, 1000u);
}

}  // namespace

namespace {

TEST(WholeOnlineMatch, EveryClientOfASmallRoomSeesItsEndPanelAndIsBackInTheLobby) {
    TempFolder folder;
    battle::HostOptions o = hosttest::Options(folder, 0);
    o.frames = 0;
    o.mode = "online";
    o.clients = 2;
    o.matchSize = 4;  // two bots
    o.seed = 5;
    std::vector<std::vector<battle::MatchSummary>> summaries;
    int code = -1;
    {
        battle::BattleHost host(o);
        code = host.Run();
        for (size_t i = 0; i < 2; ++i) summaries.push_back(host.Summaries(i));
    }
    std::vector<nlohmann::json> events;
    std::ifstream in(o.traceFile);
    for (std::string line; std::getline(in, line);)
        events.push_back(nlohmann::json::parse(line, nullptr, false));
    EXPECT_EQ(code, 0);
    int winners = 0;
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        ASSERT_EQ(summaries[i].size(), 1u);
        const battle::MatchSummary& m = summaries[i][0];
        EXPECT_TRUE(m.Ended());
        EXPECT_TRUE(m.backInLobby);
        EXPECT_EQ(m.mode, "online");
        winners += m.winner ? 1 : 0;
        std::vector<nlohmann::json> ends;
        for (const auto& e : events)
            if (e.value("kind", "") == "match_end" && e.value("client", "") == std::to_string(i))
                ends.push_back(e);
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].value("rank", -1), m.rank);
        EXPECT_EQ(ends[0].value("winner", false), m.winner);
        EXPECT_DOUBLE_EQ(ends[0].value("reward", -1.0), m.reward);
    }
    EXPECT_LE(winners, 1);
}

}  // namespace
