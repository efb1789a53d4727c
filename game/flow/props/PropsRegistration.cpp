/*
 * Fans one registration call out to the register function of each prop component, passing the same
 * type registry along. The shown ones add their component under its name with its configurable
 * fields, and glassBreaker also adds methods. A new prop needs both its include and its call in
 * RegisterProps.
 */
#include "game/flow/props/PropsRegistration.h"

#include "game/flow/props/BuildingLODControl.h"
#include "game/flow/props/CableRenderer.h"
#include "game/flow/props/CollisionDetector.h"
#include "game/flow/props/CombineMeshes.h"
#include "game/flow/props/DoorController.h"
#include "game/flow/props/LODcontrol.h"
#include "game/flow/props/PerformanceTest.h"
#include "game/flow/props/WaterWave.h"
#include "game/flow/props/collidePhysics.h"
#include "game/flow/props/glassBreaker.h"
#include "game/flow/props/test0820.h"

namespace game {

void RegisterProps(engine::TypeRegistry& reg) {
    RegisterDoorController(reg);
    RegisterBuildingLODControl(reg);
    RegisterLODcontrol(reg);
    RegisterglassBreaker(reg);
    RegistercollidePhysics(reg);
    RegisterCombineMeshes(reg);
    RegisterCableRenderer(reg);
    RegisterWaterWave(reg);
    Registertest0820(reg);
    RegisterCollisionDetector(reg);
    RegisterPerformanceTest(reg);
}

}  // namespace game
