/*
 * Keeps a building's LOD group switched off until a match controller raises its parachute event.
 * Start does the wiring and SetLODGroupActive the switching, which can also be called by its
 * registered name.
 */
#include "game/flow/props/BuildingLODControl.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/flow/match/SrealControlSyem.h"

namespace game {

void BuildingLODControl::Start() {
    lodGroup = GetComponent<engine::LODGroup>();
    if (lodGroup) lodGroup->SetEnabled(false);
    auto subscribe = [this](MatchControllerBase* controller) {
        if (controller) controller->playerParachuteEvent.Subscribe(*this, [this] { SetLODGroupActive(); });
    };
    // A controller must already exist at this point: a null one is skipped and not looked for
    // again.
    subscribe(SingledModeContraled::Instance().Get());
    subscribe(SrealControlSyem::Instance().Get());
}

void BuildingLODControl::SetLODGroupActive() {
    // Makes repeated events harmless, so two subscribed controllers still yield one trace entry.
    if (!lodGroup || lodGroup->enabled()) return;
    lodGroup->SetEnabled(true);
    auto& ctx = engine::Context::Current();
    if (ctx.Trace().Enabled()) ctx.Trace().Emit("building_lod", {{"building", gameObject().name()}});
}

void RegisterBuildingLODControl(engine::TypeRegistry& reg) {
    reg.Component<BuildingLODControl>("BuildingLODControl");
    reg.Method<&BuildingLODControl::SetLODGroupActive>("SetLODGroupActive");
}

}  // namespace game
