#pragma once
// BuildingLODControl: a building's level-of-detail switching waits for the landing. Before
// the first frame it disables the building's LOD group and subscribes to the player's
// parachute event of whichever match controller exists (online, offline or both); the group
// is enabled when the local character lands under its parachute. A player still aboard the
// plane never sees it switch. The subscription ends with the component.
//
// Trace: building_lod {building} when the group is enabled.
#include "engine/core/objects/Component.h"
#include "engine/render/LODGroup.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class BuildingLODControl : public engine::Component {
  public:
    engine::LODGroup* lodGroup = nullptr;

    void Start() override;
    void SetLODGroupActive();
};

void RegisterBuildingLODControl(engine::TypeRegistry& registry);

}  // namespace game
