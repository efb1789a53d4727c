/*
 * Runs a list of shop actions for each client by pressing lobby widgets and reporting what they
 * then show. Parse turns the option text into actions; Step takes a client from waiting through
 * its actions to closing, and RunAction does one action within a single call. What needs a later
 * frame, a posted coin grant or a backend read, is kept in the client's state and picked up by the
 * next Step. Resize must come before Step, as a client without state counts as not busy.
 */
#include "apps/battle/lobby/ShopScript.h"

#include "apps/battle/lobby/ScenePath.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Application.h"
#include "engine/core/runtime/Context.h"
#include "engine/host/HostBridge.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/ui/account/PlayFabController.h"
#include "game/ui/lobby/MangerCaseSteded.h"
#include "game/ui/shop/RoyelBodyCotl.h"

namespace battle {

namespace {

constexpr const char* kMain = "LobbyCanvas/MainPanel";
constexpr const char* kCoins = "LobbyCanvas/GetDiamondPanel";
constexpr const char* kSkins = "LobbyCanvas/GliderPanel";
// This panel lies under kSkins, while the parachute panel is a sibling of it.
constexpr const char* kGliders = "LobbyCanvas/GliderPanel/GliderShop";
constexpr const char* kParachutes = "LobbyCanvas/ParachutePanel";

bool Shown(engine::Context& ctx, const std::string& path) {
    engine::GameObject* go = ObjectAt(ctx, path);
    return go && go->activeInHierarchy();
}

// A missing label gives an empty string, so a report prints a blank instead of failing the step.
std::string TextAt(engine::Context& ctx, const std::string& path) {
    engine::Text* text = ComponentAt<engine::Text>(ctx, path);
    return text ? text->VisibleText() : std::string();
}

void Report(engine::Context& ctx, const std::string& text) {
    ctx.Trace().Emit("player_view", {{"text", "shop: " + text}});
}

// Without a controller or a loading object this is false, so a purchase then causes no wait.
bool LoadingShown() {
    auto& controller = game::PlayFabController::_instance();
    return controller && controller->LoadingObj && controller->LoadingObj->activeSelf();
}

}  // namespace

std::optional<std::vector<ShopScript::Action>> ShopScript::Parse(const std::string& steps,
                                                                 std::string* error) {
    std::vector<Action> actions;
    size_t start = 0;
    // The test is <= so that the empty step after a trailing comma is still seen and rejected:
    // "show," has size 5 and start becomes 5. After the last step start is size + 1, which ends
    // the loop. An empty text is malformed for the same reason.
    while (start <= steps.size()) {
        size_t comma = steps.find(',', start);
        std::string step =
            steps.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        start = comma == std::string::npos ? steps.size() + 1 : comma + 1;
        Action action;
        size_t colon = step.find(':');
        action.kind = step.substr(0, colon);
        // Only a bare "show" is accepted; "show:3" falls through to the check below, where "show"
        // is not a known kind, and is an error.
        if (action.kind == "show" && colon == std::string::npos) {
            actions.push_back(action);
            continue;
        }
        const bool known = action.kind == "coins" || action.kind == "character" || action.kind == "glider" ||
                           action.kind == "parachute";
        std::optional<long long> number;
        if (colon != std::string::npos) number = engine::ParseInt(step.substr(colon + 1));
        // The limits also keep the value within int for the cast below.
        const long long limit = action.kind == "coins" ? 100000000 : 999;
        if (!known || !number || *number < 0 || *number > limit) {
            if (error)
                *error = "--shop: \"" + step +
                         "\" is not show, coins:N, character:I, glider:I or parachute:I (see --help)";
            return std::nullopt;
        }
        action.value = static_cast<int>(*number);
        actions.push_back(action);
    }
    return actions;
}

// Main gate for the other steps: false with no actions, before Resize, and once the client is
// Done. A client in Closing is still busy, so its panels get closed before the lobby goes on.
bool ShopScript::Busy(size_t index) const {
    return !actions_.empty() && index < state_.size() && state_[index].phase != Phase::Done;
}

bool ShopScript::Unfinished() const {
    for (size_t i = 0; i < state_.size(); ++i)
        if (Busy(i)) return true;
    return false;
}

// Drops the client's remaining actions by going to Closing, so the panels are still closed. It
// returns false so that RunAction can report and leave in one statement.
bool ShopScript::Fail(engine::Context& ctx, Client& client, const std::string& what) {
    Report(ctx, what);
    engine::Application::State().exitCode = 1;
    client.phase = Phase::Closing;
    return false;
}

void ShopScript::Step(size_t index, engine::Context& ctx) {
    if (!Busy(index)) return;
    Client& client = state_[index];
    engine::ContextScope scope(ctx);
    if (ctx.ActiveScene().name != "BeginScene") return;
    switch (client.phase) {
        case Phase::Waiting:
            // The lobby is up once its name entry exists; act from the frame after.
            if (game::MangerCaseSteded::Instance()) client.phase = Phase::Running;
            return;
        // RunAction posted the grant in an earlier Step, and the balance is read only now because
        // it would have been the old one then.
        case Phase::GrantPosted:
            // The host's grant arrived at this frame's dispatch; leave the coin panel.
            Report(ctx, "coins " + TextAt(ctx, std::string(kCoins) + "/MoneyText"));
            if (!ClickAt(ctx, std::string(kCoins) + "/BackButton")) {
                Fail(ctx, client, "the coin panel's back button cannot be pressed");
                return;
            }
            client.phase = Phase::Running;
            return;
        case Phase::Running:
            if (client.waitingForData) {
                // The limit is measured on the steady clock, not in simulated time, because the
                // backend answers in real time however fast the frames run.
                if (LoadingShown() && std::chrono::steady_clock::now() - client.waitStarted < kTimeoutSeconds)
                    return;
                // Still loading at this point means that the 60 seconds are over.
                if (LoadingShown()) {
                    Fail(ctx, client, "the backend did not answer the purchase");
                    return;
                }
                // The wait is over, and the next action runs in this same call.
                client.waitingForData = false;
                Report(ctx, "backend data read, coins " + engine::FormatFloat(engine::PlayerPrefs::GetFloat(
                                                              game::PrefKeys::Money, 0.0f)));
            }
            if (client.next >= actions_.size()) {
                client.phase = Phase::Closing;
                return;
            }
            // The index moves on before the action runs, so an action is never repeated. The
            // result can be ignored: a failed action has already set the phase to Closing.
            RunAction(ctx, client, actions_[client.next++]);
            return;
        case Phase::Closing:
            // Back to the main menu, where the lobby's play buttons are.
            if (Shown(ctx, kParachutes)) ClickAt(ctx, std::string(kParachutes) + "/CharacterButton");
            // Each panel's visibility is tested afresh after the tap before it, so a panel that
            // such a tap brings back is closed in turn.
            if (Shown(ctx, kGliders)) ClickAt(ctx, std::string(kGliders) + "/CharacterButton");
            if (Shown(ctx, kSkins)) ClickAt(ctx, std::string(kSkins) + "/BackButton");
            if (Shown(ctx, kCoins)) ClickAt(ctx, std::string(kCoins) + "/BackButton");
            client.phase = Phase::Done;
            return;
        case Phase::Done:
            return;
    }
}

// Performs one action completely, except for waits: those are left in the client as GrantPosted or
// waitingForData. False means that Fail was called.
bool ShopScript::RunAction(engine::Context& ctx, Client& client, const Action& action) {
    using engine::PlayerPrefs;
    namespace Keys = game::PrefKeys;
    if (action.kind == "show") {
        Report(ctx, "in use: character " + engine::FormatInt(PlayerPrefs::GetInt(Keys::Skin)) + ", glider " +
                        engine::FormatInt(PlayerPrefs::GetInt(Keys::Glider)) + ", parachute " +
                        engine::FormatInt(PlayerPrefs::GetInt(Keys::Parachute)) + ", jumping with the " +
                        (PlayerPrefs::GetInt(Keys::UseGlider) == 1 ? "glider" : "parachute"));
        return true;
    }
    if (action.kind == "coins") {
        // The first tap opens the panel from the main menu, the second presses the button inside
        // it; the second is not tried when the first is refused.
        if (!ClickAt(ctx, std::string(kMain) + "/FreeCoinsButton") ||
            !ClickAt(ctx, std::string(kCoins) + "/FreeCoinsButton"))
            return Fail(ctx, client, "the coin panel cannot be opened");
        // What the host application does once the player earned the coins.
        engine::HostBridge::Of(ctx).Post("GetDiamondPanel", "MenuAndroidSed",
                                         engine::FormatInt(action.value));
        // The post is not answered within this call, so the balance is left to the GrantPosted
        // step.
        client.phase = Phase::GrantPosted;
        return true;
    }
    // After an earlier skin action the panel may still be open, and then the main menu's button is
    // not needed.
    if (!Shown(ctx, kSkins) && !ClickAt(ctx, std::string(kMain) + "/SkinsButton"))
        return Fail(ctx, client, "the skins button cannot be pressed");
    std::string panel, item, caption;
    if (action.kind == "character") {
        // An item panel left open by an earlier action is closed first, through its own way back
        // to the characters.
        if (Shown(ctx, kParachutes)) ClickAt(ctx, std::string(kParachutes) + "/CharacterButton");
        if (Shown(ctx, kGliders)) ClickAt(ctx, std::string(kGliders) + "/CharacterButton");
        auto* shop = ComponentAt<game::RoyelBodyCotl>(ctx, kSkins);
        if (!shop) return Fail(ctx, client, "the lobby has no character panel");
        // One tap per step, as many as it takes (the browsing skips 6 and stops at the ends).
        for (int taps = 0; shop->index != action.value && taps < 64; ++taps) {
            int before = shop->index;
            ClickAt(ctx, std::string(kSkins) + (shop->index < action.value ? "/NextButton" : "/PrevButton"));
            if (shop->index == before) break;
        }
        if (shop->index != action.value)
            return Fail(ctx, client, "character " + engine::FormatInt(action.value) + " cannot be shown");
        panel = kSkins;
        item = "character " + engine::FormatInt(action.value);
        if (!ClickAt(ctx, panel + "/BuyButton"))
            return Fail(ctx, client, "the character button cannot be pressed");
        // Read after the press, so it shows the state that the press led to.
        caption = TextAt(ctx, panel + "/BuyButton/Caption");
    } else {
        const bool glider = action.kind == "glider";
        panel = glider ? kGliders : kParachutes;
        if (glider && Shown(ctx, kParachutes)) ClickAt(ctx, std::string(kParachutes) + "/CharacterButton");
        if (!glider && Shown(ctx, kGliders)) ClickAt(ctx, std::string(kGliders) + "/CharacterButton");
        // The tabs are on the character panel, so they are needed only when the wanted panel is
        // not already open.
        if (!Shown(ctx, panel) &&
            !ClickAt(ctx, std::string(kSkins) + (glider ? "/GliderTab" : "/ParachuteTab")))
            return Fail(ctx, client, "the " + action.kind + " panel cannot be opened");
        item = action.kind + " " + engine::FormatInt(action.value);
        // Pressing the item selects it for the shared buy/use button, so it has to come before
        // that press.
        if (!ClickAt(ctx,
                     panel + "/Items/" + (glider ? "Glider" : "Parachute") + engine::FormatInt(action.value)))
            return Fail(ctx, client, "the panel has no " + item);
        if (!ClickAt(ctx, panel + "/BuyUseButton"))
            return Fail(ctx, client, "the " + item + " button cannot be pressed");
        caption = TextAt(ctx, panel + "/BuyUseButton/StateText");
    }
    Report(ctx, item + ": \"" + caption + "\", coins " + TextAt(ctx, panel + "/MoneyText"));
    // The indicator is up when the press started a backend read. The next Step then waits for it
    // before taking another action, which would otherwise run on the old balance.
    if (LoadingShown()) {
        client.waitingForData = true;
        client.waitStarted = std::chrono::steady_clock::now();
    }
    return true;
}

}  // namespace battle
