/*
 * Passes one type registry to the registration function of each vehicle, network view, fuel can
 * and mesh follower. It registers nothing itself, so a new component of this group needs its own
 * call here as well as its own function.
 */
#include "game/character/vehicles/VehiclesRegistration.h"

#include "game/character/CarControl.h"
#include "game/character/vehicles/BikeControl.h"
#include "game/character/vehicles/CarControll.h"
#include "game/character/vehicles/HorseControl.h"
#include "game/character/vehicles/Jerrycan.h"
#include "game/character/vehicles/PhotonHorseView.h"
#include "game/character/vehicles/PhotonTransportationView.h"
#include "game/character/vehicles/followers/CarCollision.h"
#include "game/character/vehicles/followers/Chain.h"
#include "game/character/vehicles/followers/FrontWing.h"
#include "game/character/vehicles/followers/WheelAlignment.h"
#include "game/character/vehicles/followers/WheelAlignment_Script.h"
#include "game/character/vehicles/followers/lookAtBike.h"

namespace game {

void RegisterVehicles(engine::TypeRegistry& reg) {
    RegisterCarControll(reg);
    RegisterBikeControl(reg);
    RegisterPhotonTransportationView(reg);
    RegisterHorseControl(reg);
    RegisterPhotonHorseView(reg);
    // This is not a repeat of RegisterCarControll above: the names differ by one letter and they
    // are two functions, both of which must be called.
    RegisterCarControl(reg);
    RegisterJerrycan(reg);
    // The display parts that keep a vehicle's meshes in line with its wheels and rider.
    RegisterChain(reg);
    RegisterFrontWing(reg);
    RegisterWheelAlignment(reg);
    RegisterWheelAlignment_Script(reg);
    RegisterlookAtBike(reg);
    RegisterCarCollision(reg);
}

}  // namespace game
