#include "apps/battle/lobby/EndPanelReturn.h"

#include "engine/core/base/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/ui/Button.h"
#include "game/ui/hud/GameOnThePadPanel.h"

namespace battle {

void EndPanelReturn::Arm(size_t index, double clock) {
    Client& c = state_.at(index);
    c = Client{};
    c.armedAt = clock;
}

void EndPanelReturn::Step(size_t index, engine::Context& ctx) {
    Client& c = state_.at(index);
    if (c.armedAt < 0) return;
    engine::ContextScope scope(ctx);
    const double now = ctx.Time().clock;
    if (ctx.ActiveScene().name == "BeginScene") {
        c.armedAt = -1;  // back in the lobby
        return;
    }
    game::GameOnThePadPanel* hud = game::GameOnThePadPanel::Instance().Get();
    // A dead player who spectates sees the result panel only when spectating ends (too few
    // players left to watch), however long the others play on: the wait starts from there.
    if (hud && hud->SpectatingPanel && hud->SpectatingPanel->activeInHierarchy() &&
        !(hud->deathPanel && hud->deathPanel->activeInHierarchy()))
        c.armedAt = now;
    if (now - c.armedAt > kGiveUpSeconds) {
        engine::LogError("end panel: no way back to the lobby; the host stops pressing");
        c.armedAt = -1;
        return;
    }
    if (!hud || !hud->deathPanel || !hud->deathPanel->activeInHierarchy()) return;
    if (c.shownAt < 0) c.shownAt = now;
    if (now < c.shownAt + kReadSeconds || now < c.nextTry) return;
    c.nextTry = now + 1.0;
    engine::Transform* t = hud->transform().Find(kBackButton);
    engine::Button* button = t ? t->gameObject().GetComponent<engine::Button>() : nullptr;
    if (button && button->Click())
        ctx.Trace().Emit("player_view", {{"text", "end panel: pressed BackToLobby"}});
}

}  // namespace battle
