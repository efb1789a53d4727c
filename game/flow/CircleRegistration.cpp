/*
 * Gathers eight component registrations behind one call, which RegisterMatchFlow makes; each
 * component's fields and names stay in its own function, so a new component in this group needs a
 * line here.
 */
#include "game/flow/CircleRegistration.h"

#include "game/flow/DuQuanPos.h"
#include "game/flow/DuQuanTrigger.h"
#include "game/flow/DuWuWall.h"
#include "game/flow/LandTrigger.h"
#include "game/flow/PlaneCreate.h"
#include "game/flow/PoisonCircleTrigger.h"
#include "game/flow/SafeArea.h"
#include "game/flow/WuXiaoControl.h"

namespace game {

void RegisterCircle(engine::TypeRegistry& reg) {
    RegisterLandTrigger(reg);
    RegisterWuXiaoControl(reg);
    RegisterDuQuanTrigger(reg);
    RegisterSafeArea(reg);
    RegisterDuQuanPos(reg);
    RegisterDuWuWall(reg);
    RegisterPoisonCircleTrigger(reg);
    RegisterPlaneCreate(reg);
}

}  // namespace game
