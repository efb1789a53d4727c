#pragma once
// The host's part in accounts: the backend each client context gets, and the scripted
// account step of --account.
//
// Backend: by default every client gets its own embedded service over "backend.sqlite3" in
// its profile folder (OpenInProcessBackend); with --backend ADDRESS every client reaches
// that backendd over HTTP or HTTPS instead (plain HTTP only on loopback). The service's own log lines go to
// engine::Log, so they land in the client's log and trace like any other line (the service never logs a
// secret).
//
// --account guest: once a client's lobby ("BeginScene") is up, the script opens the account
// panel and presses its guest button, as a player would (through the widgets, so a button
// that is hidden or greyed out cannot be pressed), then waits for the sign-in and the data
// read. It reports the outcome as a player-visible line; a failure (an error message on the
// panel, or no answer within kTimeoutSeconds of wall-clock time: replies from a backendd come
// in real time, however fast the frames run) sets the exit code to 1, as does a run that ends
// before the step finished. The lobby's own play step waits until the account step is over.
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "apps/battle/HostOptions.h"

namespace engine {
class Context;
}

namespace battle {

class RealTimePacer;

// Installs the backend client into `ctx`, whose profile folder (Application state) is set.
// A transport to a running backendd is watched by `pacer` when given (RealTimePacer.h). False
// with `error` set when it cannot be made.
bool InstallBackend(engine::Context& ctx, const HostOptions& options, std::string* error,
                    RealTimePacer* pacer = nullptr);

class AccountScript {
  public:
    static constexpr std::chrono::seconds kTimeoutSeconds{60};  // wall clock, from pressing the button

    explicit AccountScript(std::string action = {}) : action_(std::move(action)) {}
    void Resize(size_t clients) { state_.assign(clients, Client{}); }
    // True while client `index` still runs its account step (its lobby must not move on).
    bool Busy(size_t index) const;
    // Advances client `index` after one of its frames.
    void Step(size_t index, engine::Context& ctx);
    // True when some client's account step has not finished (the run ended too early).
    bool Unfinished() const;

  private:
    enum class Phase { Waiting, Pressed, Done };
    struct Client {
        Phase phase = Phase::Waiting;
        std::chrono::steady_clock::time_point pressedAt;
    };
    std::string action_;
    std::vector<Client> state_;
};

}  // namespace battle
