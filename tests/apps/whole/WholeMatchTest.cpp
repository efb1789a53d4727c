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

TEST(WholeOfflineMatch, TwoMatchesEachEndAtTheEndPanelBackInTheLobbyAndTheSummaryMatchesTheTrace) {
    TempFolder folder;
    WholeRun w = PlayWhole(folder, 6, 2);
    EXPECT_EQ(w.run.exitCode, 0);
    ASSERT_EQ(w.matches.size(), 2u);
    double rewards = 0;
    for (const battle::MatchSummary& m : w.matches) {
        SCOPED_TRACE("match " + std::to_string(m.match));
        ASSERT_TRUE(m.Ended());
        EXPECT_TRUE(m.backInLobby);
        EXPECT_EQ(m.mode, "offline");
        EXPECT_EQ(m.seed, 6u);
        ExpectSummaryMatchesTrace(m, w.run.events);
        rewards += m.reward;
    }
    EXPECT_LT(w.matches[0].end, w.matches[1].start);

    // The player played: it jumped by the leave button in each match, landed and picked up.
    auto jumps = w.run.Of("jump");
    ASSERT_EQ(jumps.size(), 2u);
    for (const auto& j : jumps) EXPECT_EQ(j.value("by", ""), "button");
    EXPECT_FALSE(w.run.Of("land").empty());
    EXPECT_FALSE(w.run.Of("pickup").empty());
    // Each end panel was pressed, the run ended in the lobby, and the coins added up.
    auto shown = w.run.Shown("0");
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "end panel: pressed BackToLobby"), 2);
    auto scenes = w.run.Scenes("0");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back(), "BeginScene");
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), "MainScene_Offline"), 2);
    double money = -1;
    for (const auto& e : w.run.Of("pref"))
        if (e.value("key", "") == "Money") money = e.value("value", -1.0);
    EXPECT_DOUBLE_EQ(money, rewards);

    // The same seed plays the same match: the first 300 s of a second run are the same lines.
    TempFolder again;
    battle::HostOptions o = hosttest::Options(again, 300);
    o.seed = 6;
    o.matches = 2;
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
    std::vector<battle::RoomOutcome::Round> rounds;
    int code = -1;
    {
        battle::BattleHost host(o);
        code = host.Run();
        for (size_t i = 0; i < 2; ++i) summaries.push_back(host.Summaries(i));
        rounds = host.RoomRounds();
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
    // The room's line agrees with the players': a winner named only when one of them won.
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_NE(rounds[0].Outcome(), battle::RoomOutcome::Kind::Playing) << rounds[0].Line();
    EXPECT_EQ(rounds[0].Outcome() == battle::RoomOutcome::Kind::Winner, winners == 1) << rounds[0].Line();
}

// The last player standing wins whichever client it is on: the one that stays the master, or
// the one left when the master closed its game (the room's new master, which then removes the
// leaver's character, runs the end check and opens its own winner's panel).
TEST(WholeOnlineMatch, ThePlayerLeftAloneWinsWhetherItWasTheMasterOrNot) {
    struct Case {
        const char* leave;
        size_t winner;
    };
    for (const Case& c : {Case{"1@5", 0}, Case{"master@5", 1}}) {
        SCOPED_TRACE(std::string("--leave ") + c.leave);
        TempFolder folder;
        battle::HostOptions o = hosttest::Options(folder, 0);
        o.frames = 0;
        o.mode = "online";
        o.clients = 2;
        o.matchSize = 2;
        o.noBots = true;
        o.leaves = {c.leave};
        o.seed = 3;
        std::vector<battle::MatchSummary> won;
        std::vector<battle::RoomOutcome::Round> rounds;
        int code = -1;
        {
            battle::BattleHost host(o);
            code = host.Run();
            won = host.Summaries(c.winner);
            rounds = host.RoomRounds();
        }
        HostRun run;
        std::ifstream in(o.traceFile);
        for (std::string line; std::getline(in, line);)
            run.events.push_back(nlohmann::json::parse(line, nullptr, false));
        EXPECT_EQ(code, 0);
        auto ends = run.Of("match_end");
        ASSERT_EQ(ends.size(), 1u) << "the one who left opens no end panel";
        const std::string who = std::to_string(c.winner);
        EXPECT_EQ(ends[0].value("client", ""), who);
        EXPECT_TRUE(ends[0].value("winner", false));
        EXPECT_EQ(ends[0].value("rank", -1), 1);
        ASSERT_EQ(won.size(), 1u);
        EXPECT_TRUE(won[0].winner);
        EXPECT_EQ(won[0].cause, "Winner");
        EXPECT_EQ(won[0].rank, 1);
        EXPECT_DOUBLE_EQ(won[0].reward, ends[0].value("reward", -1.0));
        EXPECT_DOUBLE_EQ(won[0].end, ends[0].value("t", -1.0));
        EXPECT_TRUE(won[0].backInLobby);
        // The leaver's character went with the count, and the end came from the end check of
        // the client that was master by then.
        auto removed = run.Of("character_removed", who);
        ASSERT_EQ(removed.size(), 1u);
        EXPECT_TRUE(removed[0].value("alive", false));
        ASSERT_EQ(rounds.size(), 1u);
        EXPECT_EQ(rounds[0].Line(), "room match 1: won by client " + who + " (" +
                                        ends[0].value("player", "") + "), the one combatant left");
    }
}

}  // namespace
