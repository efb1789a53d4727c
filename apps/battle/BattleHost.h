#pragma once
// The game host: builds the registry and content once, one context per simulated client,
// installs each client's services, steps every client once per frame (then the in-process
// services shared between them), writes the trace and prints what a player would see.
//
// Room service: offline runs install none; online runs give every client a room service on the
// in-process hub (stepped once per frame, after every client), or on UDP to a running roomd
// with --server HOST:PORT.
//
// In the lobby ("BeginScene") the host plays the player's part through the lobby's widgets
// (LobbyDriver.h): it enters a name on a first start or with --name, then presses the online
// or the solo play button by --mode, client k k seconds after reaching its lobby.
//
// --practice (offline): the lobby's play step loads the offline match scene directly and, once
// its controller started, the host runs the jump there (Practice.h), with --practice-at and
// --loadout.
//
// In the match, --script FILE plays timed input steps on each client from the moment its
// character first landed in a match scene (MatchScript.h); the host learns of the landing from
// the character's own `land` trace event, which it watches for on every client.
//
// --leave and --match-seconds follow the host's match timetable (MatchSchedule.h). A client that
// leaves is shut down (its context destroyed, as a closing game's process would end) and its
// slot stays empty; the run ends when no client is left. An online run on the in-process room
// service ends with `room_stats` {rateLimited: frames the room held or dropped over a rate,
// peakPeerFramesPerSecond: the most frames one peer sent in one second}, traced as client
// "host"; against --server the room's counters live in roomd and nothing is traced.
//
// --map FILE: every trace line also goes to the match's picture (MatchMap.h), written at the
// end of the run over the island's picture; a map that cannot be written is a failed run (1).
//
// The whole match: each local player is played by the autopilot (autopilot/Autopilot.h; on
// unless --autopilot off, --script or --practice), between the client's frames. Once a client's
// end panel is filled (`match_end`), the host presses the panel's way back to the lobby
// (EndPanelReturn.h); with --matches K it presses play again in that lobby until the client
// finished K matches. A run without --frames ends when every client still stepped is back in
// the lobby after the end panel of its last match, and exits 1 when the time limit
// (--max-seconds, by default 3600 s per match) came first. Each client's matches are recorded
// from its own trace events (MatchSummary.h) and printed at the end as the match summary, one
// line per client and match; on the in-process room service one more line per match says how
// the room's match ended (RoomOutcome.h): won by a named player, a bot the one left, or no
// winner because the last player left (died or closed its game) with combatants still alive.
// The exit code does not change with it: a run whose every client is back in the lobby after
// its end panel went as asked (0), winner or not.
//
// Pacing: frames run as fast as they can, except while a client waits on a real socket
// (--server, --backend) or with --realtime, when simulated time is held to real time
// (RealTimePacer.h).
//
// Exit codes: 0 for a run that went as asked; 2 for options or a set-up it refuses (a bad
// option, an unusable content, profile or trace path); 1 for a run that failed on the way: a
// scene that could not be built from its content (the run stops there), a trace file that
// stopped taking writes (the run stops there), preferences that could not be saved at the end,
// a scripted step left unfinished, or the game's own exit code. Each prints one line on
// stderr naming what failed.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/battle/HostOptions.h"
#include "apps/battle/MatchSchedule.h"
#include "apps/battle/RealTimePacer.h"
#include "apps/battle/autopilot/Autopilot.h"
#include "apps/battle/lobby/AccountSetup.h"
#include "apps/battle/lobby/EndPanelReturn.h"
#include "apps/battle/lobby/LobbyDriver.h"
#include "apps/battle/lobby/PromoStep.h"
#include "apps/battle/lobby/ShopScript.h"
#include "apps/battle/report/MatchMap.h"
#include "apps/battle/report/MatchSummary.h"
#include "apps/battle/report/RoomOutcome.h"
#include "apps/battle/script/MatchScript.h"
#include "apps/battle/script/Practice.h"
#include "engine/core/runtime/Context.h"
#include "net/RoomHub.h"

namespace engine {
class NavMeshCache;
}

namespace battle {

class BattleHost {
  public:
    explicit BattleHost(HostOptions options);
    ~BattleHost();
    // Runs to the end; returns the process exit code.
    int Run();

    // Null once the client left the match (--leave).
    engine::Context* Client(size_t index) { return clients_.at(index).get(); }
    size_t ClientCount() const { return clients_.size(); }
    // Client `index`'s matches so far (after Run: the whole run's).
    const std::vector<MatchSummary>& Summaries(size_t index) const { return recorders_.at(index).Matches(); }
    // Client `index`'s autopilot; null when the autopilot is off.
    Autopilot* AutopilotOf(size_t index) {
        return index < autopilots_.size() ? autopilots_[index].get() : nullptr;
    }
    // Every client's summary lines, as printed at the end of a run, then (in-process room) one
    // line per match for how the room's match ended (RoomOutcome.h).
    std::string SummaryText() const;
    // The in-process room's matches; empty offline and against --server.
    const std::vector<RoomOutcome::Round>& RoomRounds() const { return room_.Rounds(); }

  private:
    bool SetUp(std::string* error);
    void AddClient(int index);
    bool InstallRoomService(engine::Context& ctx, std::string* error);
    void StepAll();
    void PlayLobby(size_t index);
    void OnTraceLine(size_t index, const std::string& line);
    void PrintForPlayer(const nlohmann::json& event);
    bool Finished() const;
    // Every client still stepped finished its --matches (back in the lobby after the last).
    bool MatchesDone() const;
    double TimeLimit() const {
        return options_.maxSeconds > 0 ? options_.maxSeconds : 3600.0 * options_.matches;
    }
    // A client's own trace event the match record reads (already known to be wanted).
    void NoteMatchEvent(size_t index, const std::string& line);
    // A client's own trace event the room's outcome reads (in-process room only).
    void NoteRoomEvent(size_t index, const std::string& line);
    double Now() const { return static_cast<double>(frames_) / 30.0; }
    // --leave and --match-seconds: notes the match's start, carries out the leaves due.
    void FollowSchedule();
    // Client `index` leaves as a closing game would: its context shuts down and is stepped no
    // more.
    void LeaveClient(size_t index);
    // `room_stats` from the in-process room service, at the end of an online run.
    void TraceRoomStats();
    // A failure that ends the run (a scene built with content errors, a trace write that
    // failed); empty while the run can go on.
    std::string RunFailure();
    // Saves every client's preferences; false (reported on stderr) when some could not be saved.
    bool SavePreferences();

    HostOptions options_;
    engine::TypeRegistry registry_;
    std::shared_ptr<engine::ContentLibrary> content_;
    // Navigation meshes are baked once per process and shared by every client.
    std::shared_ptr<engine::NavMeshCache> navCache_;
    std::unique_ptr<net::RoomHub> hub_;  // online without --server
    std::string serverHost_;
    uint16_t serverPort_ = 0;
    std::vector<std::unique_ptr<engine::Context>> clients_;
    AccountScript account_;         // --account: the scripted account step in each lobby
    LobbyDriver lobby_{false, {}};  // the player's taps in each client's lobby
    ShopScript shop_;               // --shop: the scripted skin-shop visit, before play
    PromoStep promo_;               // --promo: the promotion list, before the shop and play
    MatchScript script_;            // --script: the match's input steps, from each landing
    MatchSchedule schedule_;        // --leave, --match-seconds
    PracticeDriver practice_;       // --practice: the jump in the offline match
    std::vector<std::unique_ptr<Autopilot>> autopilots_;  // per client; empty when off
    std::vector<MatchRecorder> recorders_;                // per client
    RoomOutcome room_;                                    // the in-process room's end, per match
    EndPanelReturn endPanel_;                             // the end panel's way back to the lobby
    RealTimePacer pacer_;
    std::ofstream trace_;
    long long frames_ = 0;

    // --map: the match's picture, from the trace lines.
    std::unique_ptr<MatchMap> map_;
};

}  // namespace battle
