/*
 * Switches HUD objects on and off through one helper that skips unset references. Awake publishes
 * the instance and applies the on-foot layout; after that the layouts can be called in any order,
 * since no current mode is stored. The three vehicle layouts set both panels and the run, action
 * and lock buttons, whereas the aim button changes only through Init and the two aim methods.
 */
#include "game/ui/hud/UiController.h"

#include "engine/core/reflection/TypeRegistry.h"

namespace game {

namespace {
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

void UiController::Awake() {
    Instance() = this;
    Init();
}

// Also the way back from a vehicle layout. The run, action and lock buttons keep their last state
// here, and the next vehicle layout sets all three again.
void UiController::Init() {
    SetShown(playerPanel, true);
    SetShown(drivePanel, false);
    SetShown(aimButton, false);
}

void UiController::Drive() {
    SetShown(playerPanel, false);
    SetShown(drivePanel, true);
    SetShown(runButton, false);
    SetShown(actionButton, true);
    SetShown(lockButton, true);
}

void UiController::Horse() {
    SetShown(playerPanel, false);
    SetShown(drivePanel, true);
    SetShown(runButton, true);
    SetShown(actionButton, true);
    SetShown(lockButton, false);
}

void UiController::Glider() {
    SetShown(playerPanel, false);
    SetShown(drivePanel, true);
    SetShown(runButton, false);
    SetShown(actionButton, false);
    SetShown(lockButton, false);
}

void UiController::SetAimOn() {
    SetShown(aimButton, true);
}
void UiController::SetAimOff() {
    SetShown(aimButton, false);
}

void RegisterUiController(engine::TypeRegistry& reg) {
    reg.Component<UiController>("UiController")
        .Field("playerPanel", &UiController::playerPanel)
        .Field("drivePanel", &UiController::drivePanel)
        .Field("runButton", &UiController::runButton)
        .Field("actionButton", &UiController::actionButton)
        .Field("lockButton", &UiController::lockButton)
        .Field("aimButton", &UiController::aimButton);
    reg.Method<&UiController::Init>("Init");
    reg.Method<&UiController::Drive>("Drive");
    reg.Method<&UiController::Horse>("Horse");
    reg.Method<&UiController::Glider>("Glider");
    reg.Method<&UiController::SetAimOn>("SetAimOn");
    reg.Method<&UiController::SetAimOff>("SetAimOff");
}

}  // namespace game
