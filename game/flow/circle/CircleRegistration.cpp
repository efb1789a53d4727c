/*
 * Gathers the registrations of the poison circle's components, the drop zone and the plane creator
 * behind one call, handing the same registry to each.
 */
#include "game/flow/circle/CircleRegistration.h"

#include "game/flow/circle/DuQuanPos.h"
#include "game/flow/circle/DuQuanTrigger.h"
#include "game/flow/circle/DuWuWall.h"
#include "game/flow/circle/PoisonCircleTrigger.h"
#include "game/flow/circle/SafeArea.h"
#include "game/flow/circle/WuXiaoControl.h"
#include "game/flow/plane/LandTrigger.h"
#include "game/flow/plane/PlaneCreate.h"

namespace game {

void RegisterCircle(engine::TypeRegistry& reg) {
    RegisterLandTrigger(reg);
    RegisterWuXiaoControl(reg);
    RegisterDuQuanTrigger(reg);
    RegisterSafeArea(reg);
    RegisterDuQuanPos(reg);
    RegisterDuWuWall(reg);
    RegisterPoisonCircleTrigger(reg);
    // Lives in the plane folder, like the drop zone, but is registered with the circle's
    // components.
    RegisterPlaneCreate(reg);
}

}  // namespace game
