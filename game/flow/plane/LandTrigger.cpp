/*
 * Turns the physics callbacks of the drop zone into changes on the online match controller: entry
 * permits the jump and lights the HUD button, exit may force it through GiveUptm. The controller,
 * HUD and plane are looked up through their singleton slots at each contact, so the trigger itself
 * keeps no state.
 */
#include "game/flow/plane/LandTrigger.h"

#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/Collider.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/flow/plane/Plane.h"
#include "game/ui/hud/GameOnThePadPanel.h"

namespace game {

namespace {
// True when the point is farther from the flight line's start than from its end.
bool FarSide(engine::Vector3 p) {
    Plane* plane = Plane::Instance().Get();
    // With no plane to measure against, the contact counts as near, so an exit then forces no
    // jump.
    if (!plane) return false;
    // With left at x = -100 and right at x = 100, a contact at x = 30 lies 130 from left and 70
    // from right, so it is far. Equal distances count as near.
    return engine::Vector3::Distance(p, plane->left) > engine::Vector3::Distance(p, plane->right);
}

void TraceDropZone(const char* event, bool far, bool forcedJump) {
    engine::TraceWriter& trace = engine::Context::Current().Trace();
    if (!trace.Enabled()) return;
    trace.Emit("drop_zone", {{"event", event}, {"side", far ? "far" : "near"}, {"forcedJump", forcedJump}});
}
}  // namespace

void LandTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Plane")) return;
    SrealControlSyem* control = SrealControlSyem::Instance().Get();
    if (!control) return;
    control->canLeave = true;
    if (GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get()) hud->SetLeaveButtonOn();
    TraceDropZone("enter", FarSide(other.transform().position()), false);
}

void LandTrigger::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Plane")) return;
    SrealControlSyem* control = SrealControlSyem::Instance().Get();
    if (!control) return;
    bool far = FarSide(other.transform().position());
    bool jump = false;
    // isLeave is tested so that a player who has already jumped is not made to jump again.
    if (!control->isLeave && far) {
        jump = true;
    }
    TraceDropZone("leave", far, jump);
    if (jump) control->GiveUptm();
}

void RegisterLandTrigger(engine::TypeRegistry& reg) {
    reg.Component<LandTrigger>("LandTrigger");
}

}  // namespace game
