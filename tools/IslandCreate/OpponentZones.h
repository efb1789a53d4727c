#pragma once
// The online bots' parts of the island: the spawn zone (EnemyCreatTrigger, zone id 0) and the
// waypoint registry (AIPath) whose one group, Paths0, covers the whole island and belongs to
// that zone. The generator lays out the objects; this adds their components.
#include <nlohmann/json.hpp>

namespace tools {

// `top`: the island's list of top-level objects, as the generator built it.
void AddOpponentZones(nlohmann::json& top);

}  // namespace tools
