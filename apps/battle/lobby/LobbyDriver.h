#pragma once
// The host's player in the lobby: it operates the lobby ("BeginScene") through its widgets, as
// a player's taps would, so a button that is hidden or greyed out cannot be pressed and every
// handler runs as it does for a player.
//
// Per client, one action per frame once the lobby is up:
//   1. name: with --name NAME, or when the profile held no name when the run began (a first
//      start; the lobby then shows a drawn library name), it types the name ("Player<k+1>" for
//      client k without --name) into the name field and presses Confirm; the lobby's tip says
//      whether it was taken, and the host prints it;
//   2. play: it presses the online play button ("StartGame", which clears the solo flag) for
//      --mode online and the solo button ("SoloMode") for --mode offline; with --practice it
//      loads the offline match scene directly instead (Practice.h).
// Client k presses play k seconds after reaching its lobby, as players never press it in the
// same frame (all in one frame would each find no room yet and create their own).
//
// A lobby that stays open after play was pressed (no usable name: the lobby's own tip) ends the
// run with exit code 1 after kStuckSeconds, instead of idling to the time limit. Each step is
// traced as a "player_view" line (shown on the console).
//
// Another match (--matches): PlayAgain(k) makes the driver play from client k's next lobby
// again, without entering a name (the profile holds one by then).
#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class Context;
class GameObject;
}  // namespace engine

namespace battle {

class LobbyDriver {
  public:
    static constexpr double kStaggerSeconds = 1.0;
    static constexpr double kStuckSeconds = 5.0;
    // Object names in the lobby scene.
    static constexpr const char* kNameField = "LobbyCanvas/MainPanel/NameInputField";
    static constexpr const char* kConfirmButton = "LobbyCanvas/MainPanel/ConfirmNameButton";
    static constexpr const char* kTipText = "LobbyCanvas/MainPanel/TipText";
    static constexpr const char* kOnlineButton = "LobbyCanvas/MainPanel/StartGameButton";
    static constexpr const char* kOfflineButton = "LobbyCanvas/MainPanel/SoloModeButton";

    // `name`: the name to enter (empty: only on a first start, then "Player<k+1>").
    LobbyDriver(bool online, std::string name, bool practice = false)
        : online_(online), practice_(practice), name_(std::move(name)) {}
    void Resize(size_t clients) { state_.assign(clients, Client{}); }
    // Notes whether client `index`'s profile holds a name; call before its first scene.
    void NoteProfile(size_t index, engine::Context& ctx);
    // Advances client `index`; call between its frames.
    void Step(size_t index, engine::Context& ctx);
    // Client `index` is to press play again once its lobby is up (the name step is skipped).
    void PlayAgain(size_t index) {
        Client& c = state_.at(index);
        c = Client{};
        c.phase = Phase::Named;
    }
    // True once client `index` pressed play.
    bool Played(size_t index) const { return state_.at(index).phase >= Phase::Played; }

    // An object of the active scene by path from a root object, inactive ones included.
    static engine::GameObject* FindPath(engine::Context& ctx, std::string_view path);

  private:
    enum class Phase { Waiting, Named, Played, Done };
    struct Client {
        Phase phase = Phase::Waiting;
        bool enterName = false;
        double reachedAt = -1;  // simulated time the lobby was first seen
        double playedAt = 0;
    };
    void Press(engine::Context& ctx, const char* path, const std::string& what);
    void Report(engine::Context& ctx, const std::string& text);

    bool online_;
    bool practice_;
    std::string name_;
    std::vector<Client> state_;
};

}  // namespace battle
