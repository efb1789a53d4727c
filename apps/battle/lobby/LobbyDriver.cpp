/*
 * Takes each client through the lobby: enters a name if one is needed, then starts a match or
 * loads the practice scene. Step does at most one stage per call and keeps its place in the
 * client's phase, from Waiting through Named and Played to Done. NoteProfile has to run before the
 * client's first scene, because it decides whether a name will be typed. Leaving the lobby scene
 * after Played is what counts as a successful start.
 */
#include "apps/battle/lobby/LobbyDriver.h"

#include "apps/battle/lobby/ScenePath.h"
#include "apps/battle/script/Practice.h"
#include "engine/core/base/Log.h"
#include "engine/core/runtime/Application.h"
#include "engine/core/runtime/Context.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/ui/lobby/MangerCaseSteded.h"

namespace battle {

engine::GameObject* LobbyDriver::FindPath(engine::Context& ctx, std::string_view path) {
    return ObjectAt(ctx, path);
}

void LobbyDriver::Report(engine::Context& ctx, const std::string& text) {
    ctx.Trace().Emit("player_view", {{"text", "lobby: " + text}});
}

void LobbyDriver::Press(engine::Context& ctx, const char* path, const std::string& what) {
    if (!ClickAt(ctx, path)) {
        engine::LogError(std::string("lobby driver: cannot press ") + path);
        return;
    }
    Report(ctx, "pressed " + what);
}

void LobbyDriver::NoteProfile(size_t index, engine::Context& ctx) {
    engine::ContextScope scope(ctx);
    // Before the first scene nothing has written the profile: a first start has no name.
    state_.at(index).enterName =
        !name_.empty() || engine::PlayerPrefs::GetString(game::PrefKeys::PlayerName).empty();
}

void LobbyDriver::Step(size_t index, engine::Context& ctx) {
    Client& c = state_.at(index);
    engine::ContextScope scope(ctx);
    // A scene change before Played leaves the phase as it is, so the driver resumes where it was
    // when the lobby is back.
    if (c.phase == Phase::Done || ctx.ActiveScene().name != "BeginScene") {
        if (c.phase == Phase::Played) c.phase = Phase::Done;
        return;
    }
    // The lobby is up once its name entry exists; the driver acts from the frame after.
    if (!game::MangerCaseSteded::Instance()) return;
    if (c.reachedAt < 0) {
        c.reachedAt = ctx.Time().clock;
        return;
    }

    switch (c.phase) {
        case Phase::Waiting: {
            // The phase advances before the name is tried, so naming is attempted once; if the
            // field is missing, the client still goes on to press play.
            c.phase = Phase::Named;
            if (!c.enterName) return;
            std::string name = name_.empty() ? "Player" + std::to_string(index + 1) : name_;
            engine::InputField* field = ComponentAt<engine::InputField>(ctx, kNameField);
            if (!field) {
                engine::LogError("lobby driver: the lobby has no name field");
                return;
            }
            field->SetText(name);
            Press(ctx, kConfirmButton, "Confirm with the name \"" + name + "\"");
            if (engine::Text* text = ComponentAt<engine::Text>(ctx, kTipText))
                Report(ctx, "tip \"" + text->VisibleText() + "\"");
            return;
        }
        case Phase::Named:
            // The delay counts from when this client's own lobby came up: client 0 goes at once,
            // client 2 waits twice kStaggerSeconds.
            if (ctx.Time().clock < c.reachedAt + kStaggerSeconds * static_cast<double>(index)) return;
            if (practice_) {
                ctx.LoadScene(Practice::kSceneName);
                Report(ctx, std::string("practice: loading ") + Practice::kSceneName);
            } else {
                Press(ctx, online_ ? kOnlineButton : kOfflineButton, online_ ? "StartGame" : "SoloMode");
            }
            // Played is set even when Press could only log a failure; the client then stays in the
            // lobby, and the kStuckSeconds check below ends the run with code 1.
            c.phase = Phase::Played;
            c.playedAt = ctx.Time().clock;
            return;
        case Phase::Played:
            // Still in the lobby after pressing play: the lobby refused to start.
            if (ctx.Time().clock >= c.playedAt + kStuckSeconds) {
                Report(ctx, "the lobby did not start the match");
                engine::Application::Quit(1);
                c.phase = Phase::Done;
            }
            return;
        default:
            return;
    }
}

}  // namespace battle
