#pragma once
// The practice start (`battle --practice`, and bench_character's set-up): straight from the
// lobby into the offline match scene, where the character jumps at once from a chosen point
// instead of riding the plane.
//
// Steps, on one offline context:
//   1. the lobby's play step loads "MainScene_Offline" directly (LoadScene), skipping the
//      loading and waiting scenes;
//   2. once the scene's offline controller has started (its Start ran), the jump point is put
//      10 m above the controller's first `downMovePos` (or at --practice-at X,Y,Z) as the
//      controller's `playerPos`, and the controller's own jump, GiwedUpeds, is run: it makes
//      the character there, starts its drop and marks the player as gone from the plane;
//   3. at the end of the character's set-up (its Start), before its first frame loop, the
//      loadout is applied through the character's slot-filling steps (Loadout.h).
// Each step is reported as a `player_view` line ("practice: ..."). A step that cannot be done
// (no controller, no landing point and no --practice-at, a jump that made no character, a
// loadout the character refuses) is logged as an error and ends the run with exit code 1
// (Application::Quit(1)), since the practice would go on without what was asked.
#include <optional>
#include <string>

#include "engine/core/base/Math.h"
#include "game/character/Loadout.h"

namespace engine {
class Context;
}

namespace game {
class CharacterControl;
class SingledModeContraled;
}  // namespace game

namespace battle {

struct PracticeSettings {
    std::optional<engine::Vector3> at;  // --practice-at; default: above the first landing point
    game::Loadout loadout;              // --loadout
};

class Practice {
  public:
    static constexpr const char* kSceneName = "MainScene_Offline";
    static constexpr float kHeightAboveLanding = 10.0f;  // metres above the first downMovePos

    // Parses X,Y,Z (finite, each within ±1e6); nullopt when malformed.
    static std::optional<engine::Vector3> ParsePoint(const std::string& text);

    // The jump point for this controller: `settings.at`, else 10 m above its first
    // downMovePos; nullopt when neither exists.
    static std::optional<engine::Vector3> JumpPoint(const game::SingledModeContraled& controller,
                                                    const PracticeSettings& settings);

    // True once the current context's "MainScene_Offline" controller has started, so the jump
    // can run.
    static bool Ready(engine::Context& ctx);
    // Step 2 on the current context (Ready must hold): runs the jump and arranges step 3.
    // Returns the new character (its set-up still to come, at the next frame's Starts), or null
    // with `error` set. With `legacy` given, a jump that made the legacy offline player instead
    // (--legacy) returns null with *legacy true.
    static game::CharacterControl* Jump(engine::Context& ctx, const PracticeSettings& settings,
                                        std::string* error, bool* legacy = nullptr);

    // The whole practice start on a context outside any frame, for benchmarks and tests: loads
    // the scene, steps until the controller started, jumps, and steps once more so the
    // character's set-up (and the loadout) ran. Null with `error` set when a step failed.
    static game::CharacterControl* StartNow(engine::Context& ctx, const PracticeSettings& settings,
                                            std::string* error);
};

// The host's side: drives one client through steps 1-2 between its frames.
class PracticeDriver {
  public:
    PracticeDriver() = default;
    PracticeDriver(bool enabled, PracticeSettings settings)
        : enabled_(enabled), settings_(std::move(settings)) {}
    bool Enabled() const { return enabled_; }
    // Call between the client's frames once the lobby asked for the scene.
    void Step(engine::Context& ctx);
    bool Jumped() const { return jumped_; }

  private:
    bool enabled_ = false;
    PracticeSettings settings_;
    bool jumped_ = false;
    bool failed_ = false;
    double firstSeen_ = -1;  // clock when the match scene was first seen
};

}  // namespace battle
