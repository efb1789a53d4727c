// The host-set match options: the game's defaults for a context nobody configured, and one
// value per context, so one client's options never reach another in the same process.
#include <gtest/gtest.h>

#include "engine/core/runtime/Context.h"
#include "game/flow/match/MatchOptions.h"
#include "tests/support/TestWorld.h"

namespace {

using game::MatchOptions;

TEST(MatchOptions, EachContextHasItsOwnAndStartsAtTheGameDefaults) {
    testsupport::TestWorld world;
    engine::Context& a = world.AddContext(1);
    engine::Context& b = world.AddContext(2);

    MatchOptions::Of(a).matchSize = 12;
    MatchOptions::Of(a).noBots = true;

    EXPECT_EQ(MatchOptions::Of(a).matchSize, 12);
    EXPECT_TRUE(MatchOptions::Of(a).noBots);
    EXPECT_EQ(MatchOptions::Of(b).matchSize, 100);
    EXPECT_FALSE(MatchOptions::Of(b).noBots);

    // Current() reads the context being stepped.
    {
        engine::ContextScope scope(b);
        EXPECT_EQ(MatchOptions::Current().matchSize, 100);
    }
    {
        engine::ContextScope scope(a);
        EXPECT_EQ(MatchOptions::Current().matchSize, 12);
    }
}

}  // namespace
