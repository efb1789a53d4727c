#pragma once
// The offline match's parts of the island: the spawn-zone component on every
// SpawnZonesOffline/Zone<i> (zone id i, its props group ZonePropsOffline/Props<i> and waypoint
// group ZonePathsOffline/Paths<i>, which gets its Paths), each circle centre DuQuanPos/Pos<i>
// linked to zone i, and the offline drop zone on LandTrigger. They are inert in the online
// scene, which places the same island. Runs after the circle's parts (the DuQuanPos
// components are theirs).
#include <nlohmann/json.hpp>

namespace tools {

// `top` is the island root's list of children, with the marker groups already in it.
void AddOfflineZoneParts(nlohmann::json& top);

}  // namespace tools
