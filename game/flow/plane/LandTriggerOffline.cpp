/*
 * Passes the plane's entry and exit to the offline match controller, which holds both flags that
 * matter here: canLeave is set on entry and isLeave is read on exit.
 */
#include "game/flow/plane/LandTriggerOffline.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/ui/hud/GameOnThePadPanel.h"

namespace game {

void LandTriggerOffline::OnTriggerEnter(engine::Collider& other) {
    SingledModeContraled* c = SingledModeContraled::Instance().Get();
    if (!c || !other.gameObject().CompareTag("Plane")) return;
    c->canLeave = true;
    if (GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get()) hud->SetLeaveButtonOn();
}

void LandTriggerOffline::OnTriggerExit(engine::Collider& other) {
    SingledModeContraled* c = SingledModeContraled::Instance().Get();
    // No side is measured here, unlike in the online zone: an exit in any direction makes a player
    // still aboard jump. A set isLeave ends the call, so an earlier jump is not repeated.
    if (!c || !other.gameObject().CompareTag("Plane") || c->isLeave) return;
    c->Jump("drop_zone");
}

void RegisterLandTriggerOffline(engine::TypeRegistry& reg) {
    reg.Component<LandTriggerOffline>("LandTriggerOffline");
}

}  // namespace game
