/*
 * Feeds trace events with their times to a MatchRecorder and checks the match summaries it builds.
 * Loading a match scene opens a summary, circle and alive events fill in its waves, a local death
 * gives the cause, and match_end brings the result. The match counts as finished only once the
 * lobby scene, BeginScene, loads again, so the order of events matters. The last test checks the
 * filter that picks, from raw trace lines, the kinds the recorder reads.
 */
#include "apps/battle/report/MatchSummary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The client is "0" in all events, even for the recorder below made for client 2, so recording
// does not depend on this field.
json Event(const std::string& kind, json fields) {
    fields["kind"] = kind;
    fields["client"] = "0";
    return fields;
}

void Feed(battle::MatchRecorder& r, const std::vector<std::pair<double, json>>& events) {
    for (const auto& [t, e] : events) r.OnEvent(e, t);
}

// The lobby load at 1 s comes before any match and finishes none. The time played is end minus
// start, 523 - 40 = 483 s.
TEST(MatchRecorder, OfflineMatchKilledByPoisonWithItsStagesAndTheWayBack) {
    battle::MatchRecorder r(0, "offline", 7, 100);
    Feed(r, {
                {1, Event("scene_load", {{"scene", "BeginScene"}})},
                {40, Event("scene_load", {{"scene", "MainScene_Offline"}})},
                {300, Event("circle_stage", {{"stages", {1}}, {"alive", 80}})},
                // The same top stage again (a stage joins below it): not a new wave.
                {310, Event("circle_stage", {{"stages", {1}}, {"alive", 79}})},
                {500, Event("circle_stage", {{"stages", {1, 2, 3}}, {"alive", 40}})},
                // Another copy's death (an enemy's, a mirrored player) is not this player's.
                {510, Event("death", {{"local", false}, {"killer", "Someone"}})},
                {520, Event("death", {{"local", true}, {"killer", "posion"}})},
                {523, Event("match_end",
                            {{"rank", 38}, {"kills", 2}, {"score", 64}, {"reward", 32}, {"winner", false}})},
            });
    ASSERT_EQ(r.Matches().size(), 1u);
    EXPECT_TRUE(r.AwaitingLobby());
    EXPECT_EQ(r.Finished(), 0) << "not finished before the lobby";
    r.OnEvent(Event("scene_load", {{"scene", "BeginScene"}}), 530);
    EXPECT_EQ(r.Finished(), 1);
    const battle::MatchSummary& m = r.Matches()[0];
    EXPECT_EQ(m.mode, "offline");
    EXPECT_EQ(m.seed, 7u);
    EXPECT_DOUBLE_EQ(m.start, 40);
    EXPECT_DOUBLE_EQ(m.end, 523);
    EXPECT_EQ(m.rank, 38);
    EXPECT_EQ(m.kills, 2);
    EXPECT_DOUBLE_EQ(m.reward, 32);
    EXPECT_EQ(m.cause, "posion");
    // The stage events at 300 and 310 s share top stage 1 and make one wave; stages 1, 2, 3 at 500
    // s make wave 3, so wave 2 has no entry. "waves 3" in the line below is the last wave's
    // number, not the count of entries, which is two.
    ASSERT_EQ(m.waves.size(), 2u);
    EXPECT_EQ(m.waves[0].wave, 1);
    EXPECT_EQ(m.waves[0].alive, 80);
    EXPECT_EQ(m.waves[1].wave, 3);
    EXPECT_EQ(m.waves[1].alive, 40);
    EXPECT_EQ(m.Line(),
              "client 0 match 1: offline seed 7, 523.0 s (start 40.0 s, 483.0 s played), rank 38, kills 2, "
              "reward 32, killed by posion, waves 3 (1@80 3@40 alive)");
}

// Online, the start phase opens a wave and the end phase adds none. A wave's alive count is the
// latest one seen: 12, the size given to the recorder, then 9 from the event at 70 s.
TEST(MatchRecorder, OnlineWavesTakeTheLastAliveCountAndAWinnerSaysSo) {
    battle::MatchRecorder r(2, "online", 3, 12);
    Feed(r, {
                {50, Event("scene_load", {{"scene", "MainScene"}})},
                {60, Event("circle_wave", {{"wave", 1}, {"phase", "start"}})},
                {70, Event("alive", {{"count", 9}})},
                {120, Event("circle_wave", {{"wave", 1}, {"phase", "end"}})},
                {130, Event("circle_wave", {{"wave", 2}, {"phase", "start"}})},
                {200, Event("match_end", {{"rank", 1}, {"kills", 5}, {"reward", 109}, {"winner", true}})},
                // A second panel of the same match changes nothing.
                {201, Event("match_end", {{"rank", 4}, {"kills", 0}, {"reward", 1}, {"winner", false}})},
                {210, Event("scene_load", {{"scene", "BeginScene"}})},
                {220, Event("scene_load", {{"scene", "MainScene"}})},
                // Another player's shot names no killer.
                {300, Event("death", {{"local", true}, {"killer", ""}})},
            });
    ASSERT_EQ(r.Matches().size(), 2u);
    const battle::MatchSummary& m = r.Matches()[0];
    EXPECT_TRUE(m.winner);
    EXPECT_EQ(m.cause, "Winner");
    EXPECT_EQ(m.rank, 1);
    ASSERT_EQ(m.waves.size(), 2u);
    EXPECT_EQ(m.waves[0].alive, 12) << "before any alive event: the match size";
    EXPECT_EQ(m.waves[1].alive, 9);
    EXPECT_NE(m.Line().find(", Winner, waves 2 (1@12 2@9 alive)"), std::string::npos) << m.Line();
    // The second match starts afresh and is not finished.
    EXPECT_EQ(r.Matches()[1].match, 2);
    EXPECT_FALSE(r.Matches()[1].Ended());
    EXPECT_EQ(r.Finished(), 1);
    // An empty killer still gets a cause, so the line shows that the player was killed.
    EXPECT_EQ(r.Matches()[1].cause, "an unnamed player");
    EXPECT_NE(r.Matches()[1].Line().find("unfinished (start 220.0 s), killed by an unnamed player"),
              std::string::npos)
        << r.Matches()[1].Line();
}

// Wants works on the raw line, and the kind must match whole: scene_load_async begins with
// scene_load and is still refused.
TEST(MatchRecorder, WantsOnlyTheKindsItReads) {
    EXPECT_TRUE(battle::MatchRecorder::Wants(R"({"t":1,"client":"0","kind":"match_end","rank":3})"));
    EXPECT_TRUE(battle::MatchRecorder::Wants(R"({"t":1,"client":"0","kind":"scene_load","scene":"X"})"));
    EXPECT_FALSE(battle::MatchRecorder::Wants(R"({"t":1,"client":"0","kind":"scene_load_async"})"));
    EXPECT_FALSE(battle::MatchRecorder::Wants(R"({"t":1,"client":"0","kind":"damage"})"));
}

}  // namespace
