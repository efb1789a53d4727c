#include "tools/IslandCreate/OfflineZoneParts.h"

#include <string>

namespace tools {

namespace {

nlohmann::json& Components(nlohmann::json& object) {
    if (!object.contains("components")) object["components"] = nlohmann::json::array();
    return object["components"];
}

}  // namespace

void AddOfflineZoneParts(nlohmann::json& top) {
    for (nlohmann::json& group : top) {
        const std::string name = group.value("name", std::string());
        if (name == "LandTrigger") Components(group).push_back({{"type", "LandTriggerOffline"}});
        if (name != "SpawnZonesOffline" || !group.contains("children")) continue;
        for (nlohmann::json& zone : group["children"]) {
            const std::string zoneName = zone.value("name", std::string());
            if (zoneName.rfind("Zone", 0) != 0) continue;
            const std::string id = zoneName.substr(4);
            Components(zone).push_back({{"type", "EnemyCreatTriggerOffline"},
                                        {"triggerID", std::stoi(id)},
                                        {"gameProps", "ZonePropsOffline/Props" + id},
                                        {"path", "ZonePathsOffline/Paths" + id}});
        }
    }
}

}  // namespace tools
