#pragma once
// Vehicles on the island: a vehicle ItemSpawner (type car) on every car, bike and horse spot,
// making "CarPrefabs/Car0", "CarPrefabs/Bike0" or "CarPrefabs/Horse0" there 5 s into the match
// (a local copy offline, a room object made by the master online).
#include <string>

#include <nlohmann/json.hpp>

namespace tools {

// Adds a vehicle spawner for `vehicleTemplate` ("CarPrefabs/Car0") to each child of the group.
void AddVehicleSpawners(nlohmann::json& spotGroup, const std::string& vehicleTemplate);

}  // namespace tools
