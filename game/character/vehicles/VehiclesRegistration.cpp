#include "game/character/vehicles/VehiclesRegistration.h"

#include "game/character/CarControl.h"
#include "game/character/vehicles/BikeControl.h"
#include "game/character/vehicles/CarControll.h"
#include "game/character/vehicles/HorseControl.h"
#include "game/character/vehicles/Jerrycan.h"
#include "game/character/vehicles/PhotonHorseView.h"
#include "game/character/vehicles/PhotonTransportationView.h"
#include "game/character/vehicles/VehicleFollowers.h"

namespace game {

void RegisterVehicles(engine::TypeRegistry& reg) {
    RegisterCarControll(reg);
    RegisterBikeControl(reg);
    RegisterPhotonTransportationView(reg);
    RegisterHorseControl(reg);
    RegisterPhotonHorseView(reg);
    RegisterCarControl(reg);
    RegisterJerrycan(reg);
    RegisterVehicleFollowers(reg);
}

}  // namespace game
