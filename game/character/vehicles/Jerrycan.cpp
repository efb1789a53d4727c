/*
 * Registers the Jerrycan component and exposes its single flag, hasGas, under that name.
 */
#include "game/character/vehicles/Jerrycan.h"

#include "engine/core/reflection/TypeRegistry.h"

namespace game {

void RegisterJerrycan(engine::TypeRegistry& reg) {
    reg.Component<Jerrycan>("Jerrycan").Field("hasGas", &Jerrycan::hasGas);
}

}  // namespace game
