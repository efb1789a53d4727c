/*
 * Replays the events of two clients into a RoomOutcome and checks the verdict line it writes for
 * each match. Loading MainScene puts a client in the round; alive counts, end panels and
 * departures then decide how the round ended. A round is over once its players have each seen an
 * end panel or left, and the number left alive is the room master's count. Events go in one at a
 * time, since their order carries meaning: the master can change midway and a lobby load ends the
 * round.
 */
#include "apps/battle/report/RoomOutcome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nlohmann::json;

struct Step {
    int client;
    bool master;
    json event;
};

json Load(const std::string& scene) {
    return {{"kind", "scene_load"}, {"scene", scene}};
}
// "local" is a count the client made itself, "master" one it received from the master.
json Alive(float count, const char* source) {
    return {{"kind", "alive"}, {"count", count}, {"source", source}};
}
json End(const char* player, bool winner) {
    return {{"kind", "match_end"}, {"player", player}, {"winner", winner}};
}

// Client 0 begins as master. The loads of all clients fold into one round, not one for each
// client.
std::vector<Step> Start(int clients) {
    std::vector<Step> steps;
    for (int c = 0; c < clients; ++c) steps.push_back({c, c == 0, Load("MainScene")});
    return steps;
}

TEST(RoomOutcome, EachWayARoomsMatchEndsIsNamedFromTheMastersCount) {
    struct Case {
        const char* name;
        // Events that follow the two scene loads; the master flag is set on each step, so a case
        // can hand it to another client midway.
        std::vector<Step> tail;
        std::vector<int> left;  // clients that close their game at the end
        std::string line;
    };
    const std::vector<Case> cases = {
        {"a player wins",
         {{0, true, Alive(1, "local")}, {1, false, End("Ann", false)}, {0, true, End("Bo", true)}},
         {},
         "room match 1: won by client 0 (Bo), the one combatant left"},
        // Client 1 still counts 3 on its own: only the master's count is the room's.
        {"the last player died with bots alive",
         {{0, true, Alive(3, "local")},
          {1, false, Alive(2, "local")},
          {0, true, End("Bo", false)},
          {1, false, End("Ann", false)}},
         {},
         "room match 1: no winner: the last player left with 3 combatants alive"},
        // The master left; the count client 1 received from it is the room's.
        {"a bot is the one left",
         {{1, false, Alive(2, "master")}, {1, true, Alive(1, "local")}, {1, true, End("Ann", false)}},
         {0},
         "room match 1: no player won: the one combatant left is a bot"},
        {"the last two fell together",
         {{0, true, Alive(0, "local")}, {0, true, End("Bo", false)}, {1, false, End("Ann", false)}},
         {},
         "room match 1: no winner: the last combatants fell together"},
        {"both left before anyone fell",
         {},
         {0, 1},
         "room match 1: no winner: the last player left before any combatant fell"},
        {"one player still plays",
         {{0, true, Alive(1, "local")}, {1, false, End("Ann", false)}},
         {},
         "room match 1: not over: 1 of 2 players saw their end panel"},
        {"a second end panel of one player is not a second end",
         {{1, false, End("Ann", false)}, {1, false, End("Ann", false)}},
         {},
         "room match 1: not over: 1 of 2 players saw their end panel"},
        {"two winners are reported as such",
         {{0, true, End("Bo", true)}, {1, false, End("Ann", true)}},
         {},
         "room match 1: 2 winners: client 0 (Bo) client 1 (Ann)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        battle::RoomOutcome room;
        std::vector<Step> steps = Start(2);
        steps.insert(steps.end(), c.tail.begin(), c.tail.end());
        for (const Step& s : steps) room.OnEvent(s.client, s.master, s.event);
        // Departures come after all events. In the bot case client 0 never sees an end panel, and
        // its leaving is what lets the round be over.
        for (int who : c.left) room.OnLeft(who);
        ASSERT_EQ(room.Rounds().size(), 1u);
        EXPECT_EQ(room.Rounds()[0].Line(), c.line);
    }
}

// Going back to the lobby closes the round: the end panel Bo sees there changes nothing, and the
// next MainScene opens match 2. Its count of 5 must come from its own alive event, not from the 1
// reported in the lobby.
TEST(RoomOutcome, ASecondMatchIsItsOwnRoundAndEventsOutsideAMatchCountForNone) {
    battle::RoomOutcome room;
    for (const Step& s : Start(2)) room.OnEvent(s.client, s.master, s.event);
    room.OnEvent(0, true, End("Bo", true));
    room.OnEvent(1, false, End("Ann", false));
    room.OnEvent(0, true, Load("BeginScene"));
    room.OnEvent(1, false, Load("BeginScene"));
    // In the lobby: nothing here belongs to a match.
    room.OnEvent(0, true, Alive(1, "local"));
    room.OnEvent(0, true, End("Bo", true));
    room.OnEvent(0, true, Load("MainScene"));
    room.OnEvent(1, false, Load("MainScene"));
    room.OnEvent(0, true, Alive(5, "local"));
    room.OnEvent(0, true, End("Bo", false));
    room.OnEvent(1, false, End("Ann", false));
    ASSERT_EQ(room.Rounds().size(), 2u);
    EXPECT_EQ(room.Rounds()[0].Outcome(), battle::RoomOutcome::Kind::Winner);
    EXPECT_EQ(room.Rounds()[1].Line(),
              "room match 2: no winner: the last player left with 5 combatants alive");
}

}  // namespace
