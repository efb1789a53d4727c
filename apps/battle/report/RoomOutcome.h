#pragma once
// The host's view of how an online room's match ended, over every client it runs, for the
// summary. Each client's own end panel (MatchSummary.h) says how that player's match went; this
// says what became of the room: whether a player was named the winner, or the last combatant
// was a bot, or the last player left while combatants were still alive (the game's rules send a
// dead player out of the room unless at least two other players live, so once every player is
// dead the room's bots are left with nobody and nothing names their last one).
//
// Fed with the online clients' `alive`, `match_end` and `scene_load` events, each with whether
// the client emitting it was the room's master at that moment. The room's count is the one the
// master of the moment holds (it is the count the master's end check reads and publishes):
// every `alive` event of the master, and a received count ("source" "master") on any client.
// A round is the k-th match of every client: it begins at the first client's match scene load
// of that round and is over once every client that reached it showed its end panel.
//
// Outcome of a round:
//   - Winner: a `match_end` with winner true (more than one is reported as such: a fault);
//   - BotLast: the room's count reached 1 and no player won (a bot is the one left);
//   - FellTogether: the count ended below 1 (the last combatants died in the same moment);
//   - LeftAlive: the last player's end panel came (or it left) while the count was above 1.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace battle {

class RoomOutcome {
  public:
    enum class Kind { Playing, Winner, BotLast, FellTogether, LeftAlive };
    struct Round {
        int match = 1;
        int clients = 0;                   // clients that reached this round's match scene
        int ended = 0;                     // of them, those whose end panel opened or who left
        float alive = -1;                  // the room's count as the master held it; -1 before any
        std::vector<std::string> winners;  // "client K (name)"
        Kind Outcome() const;
        // e.g. "room match 1: won by client 2 (Rook), the one combatant left" or "room match 1:
        // no winner: the last player left with 7 combatants alive".
        std::string Line() const;
    };

    // Whether a trace line is one of the kinds read here (cheap: no parsing).
    static bool Wants(const std::string& line);
    // One event of client `client`; `master`: that client is the room's master now.
    void OnEvent(int client, bool master, const nlohmann::json& event);
    // Client `client` closed its game (--leave): its player is out of the round without an end
    // panel.
    void OnLeft(int client);

    const std::vector<Round>& Rounds() const { return rounds_; }

  private:
    struct ClientState {
        int match = 0;  // matches this client started
        bool inMatch = false;
        bool out = false;  // its end panel opened or it left, in its current match
    };
    Round* RoundOf(int client);
    void NoteCount(Round& round, float count);

    std::vector<ClientState> clients_;
    std::vector<Round> rounds_;
};

}  // namespace battle
