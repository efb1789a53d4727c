/*
 * Looks up the zone and the waypoint registry by name among the top-level objects and sets their
 * component lists, skipping those that are absent.
 */
#include "tools/IslandCreate/OpponentZones.h"

#include <string>

namespace tools {

namespace {
nlohmann::json* Child(nlohmann::json& list, const std::string& name) {
    for (auto& o : list)
        if (o.value("name", std::string()) == name) return &o;
    return nullptr;
}
}  // namespace

void AddOpponentZones(nlohmann::json& top) {
    // Assigning the whole array replaces earlier components, so a repeated run gives the same
    // result.
    if (nlohmann::json* zone = Child(top, "EnemyCreatTrigger"))
        (*zone)["components"] = nlohmann::json::array({{{"type", "EnemyCreatTrigger"}, {"triggerID", 0}}});
    nlohmann::json* registry = Child(top, "AIPath");
    if (!registry) return;
    (*registry)["components"] = nlohmann::json::array({{{"type", "AIPath"}}});
    if (registry->contains("children"))
        if (nlohmann::json* group = Child((*registry)["children"], "Paths0"))
            (*group)["components"] =
                nlohmann::json::array({{{"type", "Paths"}, {"enemyCreatTrigger", "EnemyCreatTrigger"}}});
}

}  // namespace tools
