// The host's way back from the end panel: it presses BackToLobby once the result panel has shown
// for a while, and a player who spectates (its end panel filled, the result panel not yet shown)
// is waited for however long the others play on.
#include "apps/battle/lobby/EndPanelReturn.h"

#include <gtest/gtest.h>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/ui/Button.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "tests/support/TestWorld.h"

namespace {

struct Hud {
    engine::GameObject* death = nullptr;
    engine::GameObject* spectating = nullptr;
    int presses = 0;
};

// A HUD with the two panels and the result panel's BackToLobby button.
Hud MakeHud(engine::Context& ctx) {
    Hud h;
    engine::GameObject& root = ctx.CreateGameObject("HUD");
    auto& panel = root.AddComponent<game::GameOnThePadPanel>();
    h.death = &ctx.CreateGameObject("DeathPanel");
    h.death->transform().SetParent(&root.transform());
    engine::GameObject& back = ctx.CreateGameObject("BackToLobby");
    back.transform().SetParent(&h.death->transform());
    back.AddComponent<engine::Button>().onClick.AddListener([&h] { ++h.presses; });
    h.spectating = &ctx.CreateGameObject("Spectating");
    h.spectating->transform().SetParent(&root.transform());
    panel.deathPanel = h.death;
    panel.SpectatingPanel = h.spectating;
    h.death->SetActive(false);
    h.spectating->SetActive(false);
    return h;
}

// Steps `seconds` of frames with the host's step before each.
void Play(testsupport::TestWorld& world, battle::EndPanelReturn& ret, double seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 30); ++f) {
        ret.Step(0, world.Ctx());
        world.Step();
    }
}

TEST(EndPanelReturn, PressesAfterTheResultPanelShowedAndWaitsOutASpectatorsWatch) {
    struct Case {
        const char* name;
        double spectateSeconds;  // before the result panel shows; 0: it shows at once
        double hiddenSeconds;    // neither panel shows (a panel that never comes)
        bool pressed;
    };
    const Case cases[] = {
        {"the result panel at once", 0, 0, true},
        // Spectating past the give-up time: the wait starts when the result panel shows.
        {"spectating longer than the give-up time", battle::EndPanelReturn::kGiveUpSeconds + 30, 0, true},
        {"no panel at all: the host gives up", 0, battle::EndPanelReturn::kGiveUpSeconds + 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TestWorld world;
        engine::Context& ctx = world.AddContext();
        Hud hud = MakeHud(ctx);
        battle::EndPanelReturn ret;
        ret.Resize(1);
        ret.Arm(0, ctx.Time().clock);
        if (c.spectateSeconds > 0) {
            hud.spectating->SetActive(true);
            Play(world, ret, c.spectateSeconds);
            EXPECT_EQ(hud.presses, 0);
            hud.spectating->SetActive(false);
        }
        Play(world, ret, c.hiddenSeconds);
        hud.death->SetActive(true);
        Play(world, ret, battle::EndPanelReturn::kReadSeconds - 0.5);
        EXPECT_EQ(hud.presses, 0) << "read first";
        Play(world, ret, 1.0);
        EXPECT_EQ(hud.presses, c.pressed ? 1 : 0);
        EXPECT_EQ(ret.Armed(0), c.pressed);
    }
}

}  // namespace
