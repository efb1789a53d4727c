// The end panels' score: rank, kill and rank scores, total, coin reward and caption, online and
// offline.
#include <gtest/gtest.h>

#include "game/character/weapons/EndScore.h"

namespace {

using game::EndScore;

TEST(EndScore, OnlineTable) {
    struct Case {
        const char* what;
        bool survivor;
        float alive;
        int fixedRank, kills;
        int rank, killScore, rankScore, total;
        const char* caption;
    };
    // A kill is worth 2 and the rank score is 100 minus the rank: 3 kills at rank 1 give 6 + 99 =
    // 105. A survivor's rank comes from the alive count, so 4 wins over the fixed 9, while a dead
    // player's comes from the fixed rank, so 37 wins over 36.
    for (Case c : {Case{"winner with 3 kills", true, 1, 0, 3, 1, 6, 99, 105, "Winner"},
                   Case{"death at 37 with 2 kills", false, 36, 37, 2, 37, 4, 63, 67, "Bot7"},
                   Case{"survivor keeps the alive count", true, 4, 9, 0, 4, 0, 96, 96, "Bot7"},
                   Case{"rank 0 counts as 1", false, 0, 0, 1, 1, 2, 99, 101, "Winner"}}) {
        SCOPED_TRACE(c.what);
        EndScore s = EndScore::Online(c.survivor, c.alive, c.fixedRank, c.kills, 1.0f, "Bot7");
        EXPECT_EQ(s.rank, c.rank);
        EXPECT_EQ(s.killScore, c.killScore);
        EXPECT_FLOAT_EQ(s.rankScore, static_cast<float>(c.rankScore));
        EXPECT_EQ(s.total, c.total);
        EXPECT_EQ(s.reward, c.total);
        EXPECT_EQ(s.caption, c.caption);
        EXPECT_EQ(s.isFirst, c.rank == 1);
    }
}

TEST(EndScore, OfflineTable) {
    struct Case {
        float alive;
        int kills;
        int total, reward;
        const char* caption;
        bool isFirst;
    };
    // A kill is worth 1 here and the reward is half the total: 30 alive and 4 kills give 70 + 4 =
    // 74 and a reward of 37. At 0 alive the caption is still Winner, but isFirst needs exactly 1.
    for (Case c : {Case{30, 4, 74, 37, "Enemy3", false}, Case{1, 5, 104, 52, "Winner", true},
                   Case{0, 0, 100, 50, "Winner", false}, Case{99, 1, 2, 1, "Enemy3", false}}) {
        SCOPED_TRACE("alive " + std::to_string(c.alive));
        EndScore s = EndScore::Offline(c.alive, c.kills, 1.0f, "Enemy3");
        // Offline a rank of 0 stays 0, where the online score raises it to 1.
        EXPECT_EQ(s.rank, static_cast<int>(c.alive));
        EXPECT_EQ(s.killScore, c.kills);
        EXPECT_EQ(s.total, c.total);
        EXPECT_EQ(s.reward, c.reward);
        EXPECT_EQ(s.caption, c.caption);
        EXPECT_EQ(s.isFirst, c.isFirst);
    }
}

}  // namespace
