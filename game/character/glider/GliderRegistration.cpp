/*
 * Registers TransportationManager and then FlightScript, so a single call makes both component
 * types known to the registry.
 */
#include "game/character/glider/GliderRegistration.h"

#include "game/character/glider/FlightScript.h"
#include "game/character/glider/TransportationManager.h"

namespace game {

void RegisterGlider(engine::TypeRegistry& reg) {
    RegisterTransportationManager(reg);
    RegisterFlightScript(reg);
}

}  // namespace game
