#pragma once
// The host's input script for the match (--script FILE): timed steps that play the player's
// part once the character is down on the island.
//
// FILE is a JSON list of steps, each an object with:
//   "client"  the client it drives (0 .. clients-1); absent: every client
//   "at"      seconds after that client's character first landed in a match scene ("MainScene"
//             or "MainScene_Offline"); 0 or more
//   and exactly one action:
//   "press"   a joystick button name: held for one frame
//   "key"     a key name as the KeyCode enumerators spell it ("Space", "W", "Alpha1", "F1",
//             "Mouse0"): held for one frame
//   "hold"    an axis or button name, with "value" (default 1) and "for" (seconds, > 0): for
//             that long the axis reads `value` and, unless `value` is 0, the button of that name
//             is held; then the axis returns to 0 and the button is released. The joystick's
//             names serve as axes and buttons alike, so one step fits both kinds of reader
//   "place"   a template path, with "offset" [right, up, forward] from the character (default
//             [0, 0, 0]) and "yaw" (degrees added to the character's, default 0): the template
//             is made beside the character (see the host's placer, BattleHost.h)
// Anything else in a step (an unknown field, a missing or second action, a number that is not
// finite, a client outside the run) makes the file malformed: the host refuses it with the
// step named, before the run starts (exit code 2).
//
// Timing: the landing is the character's own `land` trace event in a match scene; the host
// reports it with NoteLanding. A step runs before the first frame whose simulated time is at
// least landing + "at" (within 1e-6), and its input takes effect in that frame; a hold lasts
// "for" seconds of the host's 1/30 s frames, rounded to whole frames (at least one). Steps of
// one client run in the order of "at", ties in file order. Each step is traced on its client,
// at the end of the frame it took effect in (so at its due time), as `script` {step (its index
// in the file, from 0), action, ok}; "place" steps add {template, pos, view}. `ok` is false only when the
// step could not be done (a "place" without a character or with a template the content does not know); input
// steps always can.
//
// A client the host stops stepping (it left the match) drops its remaining steps; steps of a
// client still running at the end that never ran are counted by Unrun (the host reports them
// and exits with 1).
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/base/Math.h"
#include "engine/input/InputSource.h"

namespace engine {
class Context;
}

namespace battle {

class MatchScript {
  public:
    static constexpr size_t kMaxFileBytes = 1 << 20;
    static constexpr size_t kMaxSteps = 100000;
    static constexpr int kMaxDepth = 4;           // list, step, offset
    static constexpr double kMaxSeconds = 1e6;    // "at" and "for"
    static constexpr size_t kMaxNameBytes = 256;  // button, axis and template names
    static constexpr float kMaxOffset = 1000.0f;  // metres, each component of "offset"

    enum class Action { Press, Key, Hold, Place };
    struct Step {
        int client = -1;  // -1: every client
        double at = 0;    // seconds after the landing
        Action action = Action::Press;
        std::string name;  // button, key or axis name as written; for "place" the template path
        engine::KeyCode key = engine::KeyCode::None;  // "key"
        float value = 1;                              // "hold"
        double seconds = 0;                           // "hold": "for"
        engine::Vector3 offset;                       // "place": right, up, forward
        float yaw = 0;                                // "place": degrees
    };

    // Parses a script for a run of `clients` clients; nullopt with `error` naming the step and
    // what is wrong when malformed.
    static std::optional<std::vector<Step>> Parse(std::string_view text, int clients, std::string* error);
    // Reads and parses FILE (at most kMaxFileBytes).
    static std::optional<std::vector<Step>> Load(const std::string& path, int clients, std::string* error);
    static const char* ActionName(Action action);
    // A key by its KeyCode enumerator name; nullopt for an unknown name.
    static std::optional<engine::KeyCode> KeyByName(std::string_view name);

    // Carries out a "place" step on client `index`'s context (current while it runs); returns
    // ok and adds its fields ({template, pos, view}) to `fields`.
    using Placer =
        std::function<bool(size_t index, engine::Context& ctx, const Step& step, nlohmann::json& fields)>;

    MatchScript() = default;
    explicit MatchScript(std::vector<Step> steps) : steps_(std::move(steps)) {}
    void SetPlacer(Placer placer) { placer_ = std::move(placer); }
    bool Empty() const { return steps_.empty(); }
    const std::vector<Step>& Steps() const { return steps_; }

    void Resize(size_t clients);
    // Client `index`'s character landed in a match scene at simulated time `clock`; only the
    // first call counts.
    void NoteLanding(size_t index, double clock);
    bool Landed(size_t index) const { return state_.at(index).landedAt >= 0; }
    // Runs the steps of client `index` that are due in its coming frame; call before it.
    void Advance(size_t index, engine::Context& ctx);
    // Traces the steps Advance ran; call after that frame.
    void Report(size_t index, engine::Context& ctx);
    // Client `index` is no longer stepped: its remaining steps are dropped.
    void Drop(size_t index) { state_.at(index).dropped = true; }
    // Steps of clients still stepped that never ran.
    size_t Unrun() const;

  private:
    struct Client {
        double landedAt = -1;
        std::vector<size_t> order;  // indices into steps_, by "at"
        size_t next = 0;
        bool dropped = false;
        std::vector<nlohmann::json> reports;  // `script` events of the steps run before this frame
    };
    void Run(size_t index, engine::Context& ctx, size_t stepIndex);

    std::vector<Step> steps_;
    std::vector<Client> state_;
    Placer placer_;
};

}  // namespace battle
