/*
 * Gives a client context its backend client, embedded in the process or reached over HTTP, and
 * takes each client's lobby through a guest sign-in. Step moves one client at a time from Waiting,
 * while the account panel is looked for, through Pressed, while the sign-in is awaited, to Done.
 * Busy guards Step and also feeds Unfinished, so a client that is Done is left alone. A failed
 * sign-in sets the exit code but does not stop the run, so the other clients can carry on.
 */
#include "apps/battle/lobby/AccountSetup.h"

#include <memory>

#include "apps/battle/RealTimePacer.h"
#include "backend/BackendClient.h"
#include "backend/HttpTransport.h"
#include "engine/core/base/Log.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Application.h"
#include "engine/core/runtime/Context.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/account/InfoPlayfabLogined.h"
#include "game/ui/account/PlayFabController.h"

namespace battle {

// `error` must point to a string, since each failure path writes to it. On false, nothing has been
// installed in `ctx`.
bool InstallBackend(engine::Context& ctx, const HostOptions& options, std::string* error,
                    RealTimePacer* pacer) {
    engine::ContextScope scope(ctx);
    const std::string profileFolder = engine::Application::persistentDataPath();
    std::unique_ptr<backend::BackendClient> client;
    if (options.backend.empty() && !options.backendCa.empty()) {
        *error = "--backend-ca needs an https:// --backend";
        return false;
    }
    if (options.backend.empty()) {
        std::string why;
        client = backend::OpenInProcessBackend(
            profileFolder, backend::BackendConfig{}, &why,
            [](engine::LogLevel level, std::string_view text) { engine::Log(level, text); });
        if (!client) {
            *error = "cannot open the embedded backend in " + profileFolder + ": " + why;
            return false;
        }
    } else {
        std::string why;
        auto settings = backend::ParseBackendAddress(options.backend, options.backendCa, &why);
        if (!settings) {
            *error = "--backend " + why;
            return false;
        }
        std::unique_ptr<backend::BackendTransport> transport =
            std::make_unique<backend::HttpTransport>(*settings);
        // The wrapping must come before the client is built: the next line gives the transport
        // away, and the pacer could no longer get in between.
        if (pacer) transport = pacer->WatchBackend(std::move(transport));
        client = std::make_unique<backend::BackendClient>(std::move(transport));
    }
    ctx.Install(std::move(client));
    return true;
}

bool AccountScript::Busy(size_t index) const {
    // An empty action means no client is ever busy. An index beyond the size set by Resize counts
    // as finished, so Step returns before it indexes state_.
    return !action_.empty() && index < state_.size() && state_[index].phase != Phase::Done;
}

bool AccountScript::Unfinished() const {
    for (size_t i = 0; i < state_.size(); ++i)
        if (Busy(i)) return true;
    return false;
}

namespace {

void Report(engine::Context& ctx, const std::string& text) {
    ctx.Trace().Emit("player_view", {{"text", text}});
}

engine::Button* ButtonNamed(engine::GameObject& root, std::string_view name) {
    for (engine::Button* button : root.GetComponentsInChildren<engine::Button>(true))
        if (button->gameObject().name() == name) return button;
    return nullptr;
}

}  // namespace

void AccountScript::Step(size_t index, engine::Context& ctx) {
    if (!Busy(index)) return;
    Client& client = state_[index];
    engine::ContextScope scope(ctx);
    if (client.phase == Phase::Waiting) {
        // Returning with the phase still Waiting makes the next Step try again; the timeout has
        // not started, because pressedAt is set only after the guest button was pressed.
        if (ctx.ActiveScene().name != "BeginScene") return;
        auto* panel = ctx.FindObjectOfType<game::InfoPlayfabLogined>(true);
        if (!panel) return;
        // The lobby's account button opens the panel; without one, open it directly.
        engine::GameObject* accountButton = ctx.Find("AccountButton");
        engine::Button* open = accountButton ? accountButton->GetComponent<engine::Button>() : nullptr;
        if (!open || !open->Click()) panel->gameObject().SetActive(true);
        engine::Button* guest = ButtonNamed(panel->gameObject(), "GuestButton");
        // A refused press is final: the client goes straight to Done and is not retried on a later
        // frame.
        if (!guest || !guest->Click()) {
            Report(ctx, "account: the guest button cannot be pressed");
            engine::Application::State().exitCode = 1;
            client.phase = Phase::Done;
            return;
        }
        client.phase = Phase::Pressed;
        client.pressedAt = std::chrono::steady_clock::now();
        return;
    }
    // Pressed: wait for the sign-in and the data read, or a message on the panel.
    auto* panel = ctx.FindObjectOfType<game::InfoPlayfabLogined>(true);
    auto& controller = game::PlayFabController::_instance();
    const bool loading = controller && controller->LoadingObj && controller->LoadingObj->activeSelf();
    const bool signedIn = game::PlayFabController::IsSignedIn();
    const bool loginShown = panel && panel->LoginObj && panel->LoginObj->activeInHierarchy();
    // Success is tested before the message and the timeout, so a sign-in that completes at second
    // 61 still counts if this Step is the first to see it. Being signed in is not enough while the
    // loading object or the login form is still showing.
    if (signedIn && !loading && !loginShown) {
        Report(ctx, "account: signed in as guest " + (panel ? panel->GuestsUserId : std::string()));
        client.phase = Phase::Done;
        return;
    }
    std::string message;
    if (panel && panel->LoginTipText && panel->LoginTipText->gameObject().activeInHierarchy())
        message = panel->LoginTipText->VisibleText();
    const bool timedOut = std::chrono::steady_clock::now() - client.pressedAt > kTimeoutSeconds;
    // A message counts as a failure only once loading has ended, whereas the timeout applies even
    // during loading. The report then uses whatever message is visible, or "no answer" when there
    // is none.
    if ((!loading && !message.empty()) || timedOut) {
        Report(ctx,
               "account: guest sign-in failed: " + (message.empty() ? std::string("no answer") : message));
        engine::Application::State().exitCode = 1;
        client.phase = Phase::Done;
    }
}

}  // namespace battle
