#pragma once
// The host's record of each client's matches, built from that client's own trace events, and
// the summary it prints at the end of a run.
//
// Per match of a client (a match begins when the client loads a match scene, "MainScene" or
// "MainScene_Offline"):
//   - mode and seed: the run's;
//   - start and end: simulated seconds of the host's clock at the match scene's load and at
//     the client's `match_end` (its end panel filled); end −1 while the panel has not come;
//   - rank, kills, reward: the `match_end` event's;
//   - cause: "Winner" when `match_end` says winner, else the killer of the client's own
//     character from its local `death` event ("posion" for the poison, "Other" for falls,
//     water and bombs, the killer's name, or "an unnamed player" when the death names no one,
//     as online another player's shot does); "-" while alive;
//   - waves: the circle waves reached, each with the combatants alive when it began. Offline
//     a wave is a circle stage (`circle_stage`: the highest applying stage, with its `alive`);
//     online a `circle_wave` with phase "start" (the alive count is the last `alive` event of
//     that client before it, 100 or the match size before any);
//   - back in the lobby: the client loaded "BeginScene" after its end panel.
// A `death` whose `local` is false (another copy) changes nothing; a match without
// `match_end` is reported as unfinished.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace battle {

struct MatchSummary {
    struct Wave {
        int wave = 0;
        int alive = 0;
    };
    int client = 0;
    int match = 1;  // 1 for the first match of the run
    std::string mode;
    uint64_t seed = 0;
    double start = 0;
    double end = -1;
    int rank = 0;
    int kills = 0;
    double reward = 0;
    double score = 0;
    bool winner = false;
    std::string cause = "-";
    std::vector<Wave> waves;
    bool backInLobby = false;

    bool Ended() const { return end >= 0; }
    // One line for the console, e.g.
    // "client 0 match 1: offline seed 1, 1203.4 s (start 60.2 s), rank 3, kills 4, reward 52,
    //  killed by posion, waves 4 (1@80 2@50 3@40 4@30)".
    std::string Line() const;
};

class MatchRecorder {
  public:
    MatchRecorder() = default;
    MatchRecorder(int client, std::string mode, uint64_t seed, int aliveAtStart)
        : client_(client), mode_(std::move(mode)), seed_(seed), aliveAtStart_(aliveAtStart) {}

    // Whether a trace line is one of the kinds the recorder reads (cheap: no parsing).
    static bool Wants(const std::string& line);
    // One event of this client, with the host's clock `t`.
    void OnEvent(const nlohmann::json& event, double t);

    const std::vector<MatchSummary>& Matches() const { return matches_; }
    // Matches ended by an end panel and followed by the return to the lobby.
    int Finished() const;
    // True while the last match has shown its end panel but the client is not back in the lobby.
    bool AwaitingLobby() const {
        return !matches_.empty() && matches_.back().Ended() && !matches_.back().backInLobby;
    }
    bool InMatch() const { return inMatch_; }

  private:
    int client_ = 0;
    std::string mode_;
    uint64_t seed_ = 0;
    int aliveAtStart_ = 100;
    int alive_ = 100;
    bool inMatch_ = false;
    std::vector<MatchSummary> matches_;
};

}  // namespace battle
