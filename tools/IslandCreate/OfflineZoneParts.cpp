/*
 * One pass over the island's top-level groups picks the work by group name, and within a group by
 * each child's number. That number, kept as text, builds the names that tie a zone to its props,
 * paths and circle centre. Components are appended, so a second run on the same tree would add
 * them twice.
 */
#include "tools/IslandCreate/OfflineZoneParts.h"

#include <string>

namespace tools {

namespace {

// Gives an object its component list, creating an empty one first, so callers can append or loop
// without a check.
nlohmann::json& Components(nlohmann::json& object) {
    if (!object.contains("components")) object["components"] = nlohmann::json::array();
    return object["components"];
}

// The number after `prefix` in a child's name ("Zone12" -> "12"), or "" when it is not one.
std::string Index(const nlohmann::json& child, const std::string& prefix) {
    const std::string name = child.value("name", std::string());
    if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) return {};
    const std::string id = name.substr(prefix.size());
    return id.find_first_not_of("0123456789") == std::string::npos ? id : std::string();
}

}  // namespace

void AddOfflineZoneParts(nlohmann::json& top) {
    for (nlohmann::json& group : top) {
        const std::string name = group.value("name", std::string());
        // Done before the children test, so that a LandTrigger without children still gets its
        // component.
        if (name == "LandTrigger") Components(group).push_back({{"type", "LandTriggerOffline"}});
        if (!group.contains("children")) continue;
        for (nlohmann::json& child : group["children"]) {
            if (name == "SpawnZonesOffline") {
                const std::string id = Index(child, "Zone");
                if (id.empty()) continue;
                // Zone07 would get triggerID 7 but "ZonePropsOffline/Props07", since only the id
                // is converted and the names keep the digits as written.
                Components(child).push_back({{"type", "EnemyCreatTriggerOffline"},
                                             {"triggerID", std::stoi(id)},
                                             {"gameProps", "ZonePropsOffline/Props" + id},
                                             {"path", "ZonePathsOffline/Paths" + id}});
            } else if (name == "ZonePathsOffline") {
                if (!Index(child, "Paths").empty()) Components(child).push_back({{"type", "Paths"}});
            } else if (name == "DuQuanPos") {
                // Circle centre i stands in offline zone i.
                const std::string id = Index(child, "Pos");
                if (id.empty()) continue;
                // Only an existing DuQuanPos component is linked; none is added here.
                for (nlohmann::json& c : Components(child))
                    if (c.value("type", std::string()) == "DuQuanPos")
                        c["enemyCreatTriggerOffline"] = "SpawnZonesOffline/Zone" + id;
            }
        }
    }
}

}  // namespace tools
