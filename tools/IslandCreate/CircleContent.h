#pragma once
// The island's part of the drop and the poison circle, added to the generated tree: the drop
// zone's LandTrigger on its own layer (the plane's collider meets that layer only), and a
// DuQuanPos on each circle-centre marker.
#include <nlohmann/json.hpp>

namespace tools {

// Layers: the drop-zone volume, and the plane that alone meets it.
inline constexpr int kDropZoneLayer = 28;
inline constexpr int kPlaneLayer = 29;

// Patches the island's top-level children (the "LandTrigger" volume and the "DuQuanPos" group).
void AddCircleContent(nlohmann::json& top);

}  // namespace tools
