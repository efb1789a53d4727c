#pragma once
// The player's last tap of a match: back to the lobby from the end panel.
//
// Once a client's end panel was filled (its `match_end`, noted by the host through Arm), the
// host waits until the HUD's result panel ("DeathPanel") shows, lets the player read it for
// kReadSeconds, and presses its "BackToLobby" button through Button::Click, as a tap would
// (the match controller's handler then saves the result and loads the lobby). A press the
// button refuses (hidden or greyed out) is tried again every second; after kGiveUpSeconds
// without the lobby the host logs an error and stops trying, so the run ends at its time
// limit with the match reported as not back in the lobby.
#include <cstddef>
#include <vector>

namespace engine {
class Context;
}

namespace battle {

class EndPanelReturn {
  public:
    static constexpr double kReadSeconds = 3.0;
    static constexpr double kGiveUpSeconds = 60.0;
    static constexpr const char* kBackButton = "DeathPanel/BackToLobby";

    void Resize(size_t clients) { state_.assign(clients, Client{}); }
    // Client `index` showed its end panel at simulated time `clock`.
    void Arm(size_t index, double clock);
    // Call between client `index`'s frames.
    void Step(size_t index, engine::Context& ctx);
    bool Armed(size_t index) const { return state_.at(index).armedAt >= 0; }

  private:
    struct Client {
        double armedAt = -1;
        double shownAt = -1;
        double nextTry = 0;
    };
    std::vector<Client> state_;
};

}  // namespace battle
