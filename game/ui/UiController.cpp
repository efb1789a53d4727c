/*
 * Switches the HUD between the player panel and three variants of the drive panel by activating
 * shared objects. Awake publishes the instance and then applies the player layout through Init.
 */
#include "game/ui/UiController.h"

namespace game {

namespace {
// An unset reference is skipped, so a scene may omit objects.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

void UiController::Awake() {
    Instance() = this;
    Init();
}

// Run, action and lock are left alone, as each drive layout sets all three.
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

}  // namespace game
