#pragma once
// The host's timetable for a match: when the first client's match began, the clients that leave
// it (--leave WHO@S, repeatable) and the end of the run (--match-seconds S).
//
// The match begins, for the host, at the end of the first frame after which some client's
// match controller (online or offline) reads `isBegin` in its match scene: the first landing
// started the match. Times are the host's simulated seconds (frames of 1/30 s), the same on
// every client.
//
// --leave WHO@S: WHO is a client number or "master" (the client that is the room's master when
// the leave is due, looked up then); S is seconds after the match began. A due leave is handed
// to the host once (TakeDueLeaves), which disconnects that client as a closing game would (its
// context shuts down: its room session disconnects, its preferences are saved) and steps it no
// more. A leave whose client has already left, or a "master" leave when no client is master, is
// reported and skipped.
// --match-seconds S: the run ends S seconds after the match began, in either mode.
#include <optional>
#include <string>
#include <vector>

namespace battle {

class MatchSchedule {
  public:
    static constexpr int kMaster = -1;
    static constexpr double kMaxSeconds = 1e6;

    struct Leave {
        int client = kMaster;  // a client number, or kMaster
        double seconds = 0;    // after the match began
    };
    // Parses WHO@S; nullopt with `error` set when malformed. Client numbers are checked against
    // the run's clients by the caller.
    static std::optional<Leave> ParseLeave(const std::string& text, std::string* error);

    MatchSchedule() = default;
    MatchSchedule(std::vector<Leave> leaves, double matchSeconds)
        : leaves_(std::move(leaves)), matchSeconds_(matchSeconds) {}
    // True when something here waits on the match's start.
    bool Active() const { return !leaves_.empty() || matchSeconds_ > 0; }

    // The match began at host time `now` (only the first call counts).
    void NoteBegin(double now) {
        if (beganAt_ < 0) beganAt_ = now;
    }
    bool Began() const { return beganAt_ >= 0; }
    double BeganAt() const { return beganAt_; }
    // The leaves due by host time `now` that were not handed out before, in the order given.
    std::vector<Leave> TakeDueLeaves(double now);
    // True once --match-seconds have passed since the match began.
    bool MatchOver(double now) const {
        return matchSeconds_ > 0 && Began() && now >= beganAt_ + matchSeconds_ - 1e-6;
    }

  private:
    std::vector<Leave> leaves_;
    std::vector<bool> done_;
    double matchSeconds_ = 0;
    double beganAt_ = -1;
};

}  // namespace battle
