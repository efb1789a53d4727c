#pragma once
// The host's scripted visit to the lobby's skin shops (--shop STEPS).
//
// STEPS is a comma-separated list, run in order once a client's lobby ("BeginScene") is up,
// before the lobby's own play step; every step goes through the lobby's widgets, as a
// player's taps would (a hidden or greyed-out button cannot be pressed):
//   show         prints the skins in use ("Skin", "Glider", "Parachute", "UseGlider")
//   coins:N      opens the coin panel, presses its free-coins button and delivers the host
//                application's grant of N coins (its "MenuAndroidSed" callback), then goes back
//   character:I  opens the character panel, steps to character I, presses buy/use
//   glider:I     opens the glider panel from the character panel, shows glider I, presses buy/use
//   parachute:I  the same with the parachute panel
// Pressing buy/use on a skin not owned buys it when the coins cover its price; on an owned one
// it selects it, so "glider:20,glider:20" buys glider 20 and then uses it. After each press the
// host prints the button's caption and the coin balance. A signed-in purchase waits for the
// account controller's data read (its loading indicator) before the next step. When all steps
// are done the panels are closed, back to the main menu, and the lobby's play step follows.
// A step that cannot be done (a button missing or not pressable) is reported and sets exit
// code 1; so does a run that ends before the steps finished.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Context;
}

namespace battle {

class ShopScript {
  public:
    static constexpr std::chrono::seconds kTimeoutSeconds{60};  // wall clock, a data read's wait

    struct Action {
        std::string kind;  // "show", "coins", "character", "glider", "parachute"
        int value = 0;     // coins, or the skin index
    };
    // Parses STEPS; nullopt with `error` set when a step is malformed.
    static std::optional<std::vector<Action>> Parse(const std::string& steps, std::string* error);

    ShopScript() = default;
    explicit ShopScript(std::vector<Action> actions) : actions_(std::move(actions)) {}
    void Resize(size_t clients) { state_.assign(clients, Client{}); }
    // True while client `index` still runs its shop steps (its lobby must not move on).
    bool Busy(size_t index) const;
    // Advances client `index` between its frames.
    void Step(size_t index, engine::Context& ctx);
    bool Unfinished() const;

  private:
    enum class Phase { Waiting, Running, GrantPosted, Closing, Done };
    struct Client {
        Phase phase = Phase::Waiting;
        size_t next = 0;  // the next action
        bool waitingForData = false;
        std::chrono::steady_clock::time_point waitStarted;
    };
    bool RunAction(engine::Context& ctx, Client& client, const Action& action);
    bool Fail(engine::Context& ctx, Client& client, const std::string& what);

    std::vector<Action> actions_;
    std::vector<Client> state_;
};

}  // namespace battle
