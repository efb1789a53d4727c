/*
 * Patches the finished tree by child name: the drop volume gets its layer and keeps the components
 * it already has beside the new one, while each circle marker's component list is replaced whole.
 */
#include "tools/IslandCreate/CircleContent.h"

#include <string>

namespace tools {

void AddCircleContent(nlohmann::json& top) {
    for (nlohmann::json& child : top) {
        std::string name = child.value("name", std::string());
        if (name == "LandTrigger") {
            child["layer"] = kDropZoneLayer;
            child["components"].push_back(nlohmann::json{{"type", "LandTrigger"}});
        } else if (name == "DuQuanPos" && child.contains("children")) {
            for (nlohmann::json& marker : child["children"])
                marker["components"] = nlohmann::json::array({nlohmann::json{{"type", "DuQuanPos"}}});
        }
    }
}

}  // namespace tools
