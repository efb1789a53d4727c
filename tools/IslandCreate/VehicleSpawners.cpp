/*
 * Appends one ItemSpawner to each spot of a group, after the components it already has, and does
 * nothing for a group without children; a second call would add a second spawner.
 */
#include "tools/IslandCreate/VehicleSpawners.h"

namespace tools {

void AddVehicleSpawners(nlohmann::json& spotGroup, const std::string& vehicleTemplate) {
    if (!spotGroup.contains("children")) return;
    for (nlohmann::json& spot : spotGroup["children"]) {
        if (!spot.contains("components")) spot["components"] = nlohmann::json::array();
        spot["components"].push_back({{"type", "ItemSpawner"},
                                      {"itemType", 2},
                                      {"itemObj", vehicleTemplate},
                                      {"resourcesPath", "CarPrefabs/"}});
    }
}

}  // namespace tools
