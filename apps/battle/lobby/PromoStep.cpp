/*
 * Delivers a promotion message to each client's lobby and taps the picture that comes of it. The
 * first Step that finds the promotion component posts the message; later ones poll the button
 * until it can be tapped or there is a reason to give up. Resize must come first, since a client
 * without state never counts as busy.
 */
#include "apps/battle/lobby/PromoStep.h"

#include "apps/battle/lobby/LobbyDriver.h"
#include "engine/core/base/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/runtime/Time.h"
#include "engine/host/Downloads.h"
#include "engine/host/HostBridge.h"
#include "engine/ui/Button.h"
#include "game/ui/lobby/ClickButtonToWeb.h"

namespace battle {

bool PromoStep::Busy(size_t index) const {
    return !message_.empty() && index < state_.size() && state_[index].phase != Phase::Done;
}

void PromoStep::Step(size_t index, engine::Context& ctx) {
    if (!Busy(index) || ctx.ActiveScene().name != "BeginScene") return;
    Client& c = state_[index];
    engine::ContextScope scope(ctx);
    engine::GameObject* holder = LobbyDriver::FindPath(ctx, kObject);
    auto* promo = holder ? holder->GetComponent<game::ClickButtonToWeb>() : nullptr;
    // Without the component nothing could answer the post, so the step ends here and does not hold
    // up the lobby.
    if (!promo) {
        engine::LogWarning("--promo: the lobby has no promotion button");
        c.phase = Phase::Done;
        return;
    }
    double now = ctx.Time().time;
    if (c.phase == Phase::Waiting) {
        engine::HostBridge::Of(ctx).Post(kObject, "OnGetPicLink", message_);
        c.postedAt = now;
        c.phase = Phase::Posted;
        return;
    }
    engine::GameObject* picture = LobbyDriver::FindPath(ctx, kPicture);
    auto* button = picture ? picture->GetComponent<engine::Button>() : nullptr;
    bool shown = button && button->interactable;
    bool waiting = engine::Downloads::Of(ctx).Pending() > 0;
    // A pending download holds the timeout off: at 20 seconds with one still in flight this stays
    // false.
    bool timedOut = now - c.postedAt > kWaitSeconds && !waiting;
    // Delivered at the dispatch after the post; an empty list then has nothing to show.
    bool nothingToShow = now - c.postedAt > 0.5 && promo->Pics.empty();
    // A refused load also ends the wait, without a tap.
    if (!shown && promo->refusedLoads == 0 && !nothingToShow && !timedOut) return;
    if (shown) button->Click();
    c.phase = Phase::Done;
}

}  // namespace battle
