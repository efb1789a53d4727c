// The host's match timetable: the --leave forms it takes and refuses, leaves handed out once and
// only from the match's start, and the end of a --match-seconds run.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apps/battle/MatchSchedule.h"

namespace {

using battle::MatchSchedule;

TEST(MatchSchedule, ParsesLeaves) {
    struct Case {
        std::string text;
        std::optional<int> client;  // nullopt: refused
        double seconds = 0;
    };
    const std::vector<Case> cases = {
        {"0@235", 0, 235},       {"3@240.5", 3, 240.5},      {"master@60", MatchSchedule::kMaster, 60},
        {"2@0", 2, 0},           {"@60", std::nullopt},      {"1@", std::nullopt},
        {"1", std::nullopt},     {"1@2@3", std::nullopt},    {"-1@5", std::nullopt},
        {"100@5", std::nullopt}, {"Master@5", std::nullopt}, {"1@-5", std::nullopt},
        {"1@nan", std::nullopt}, {"1@inf", std::nullopt},    {"1@5s", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto leave = MatchSchedule::ParseLeave(c.text, &error);
        ASSERT_EQ(leave.has_value(), c.client.has_value());
        if (!leave) {
            EXPECT_NE(error.find("--leave takes WHO@S"), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(leave->client, *c.client);
        EXPECT_EQ(leave->seconds, c.seconds);
    }
}

TEST(MatchSchedule, HandsOutEachLeaveOnceFromTheMatchStart) {
    MatchSchedule schedule({{0, 40}, {MatchSchedule::kMaster, 10}, {2, 80}}, 95);
    // Nothing is due before the match began, however late it is.
    EXPECT_TRUE(schedule.TakeDueLeaves(500).empty());
    EXPECT_FALSE(schedule.MatchOver(500));

    schedule.NoteBegin(100);
    schedule.NoteBegin(120);  // only the first start counts
    EXPECT_TRUE(schedule.TakeDueLeaves(109.9).empty());
    auto due = schedule.TakeDueLeaves(110);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].client, MatchSchedule::kMaster);
    EXPECT_TRUE(schedule.TakeDueLeaves(139).empty());
    // Two due at once come in the order given.
    due = schedule.TakeDueLeaves(181);
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].client, 0);
    EXPECT_EQ(due[1].client, 2);
    EXPECT_TRUE(schedule.TakeDueLeaves(1000).empty());

    EXPECT_FALSE(schedule.MatchOver(194.9));
    EXPECT_TRUE(schedule.MatchOver(195));
}

}  // namespace
