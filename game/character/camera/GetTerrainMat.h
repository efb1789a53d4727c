#pragma once
// GetTerrainMat: the terrain texture layer under its object. Before the first frame it takes
// the active terrain, its data and position; every frame `surfaceIndex` = the layer of largest
// weight in the one alpha-map cell under it (ties to the lowest index):
//   cell = (int((x - terrain x) / width × alpha width), int((z - terrain z) / length × alpha height)).
//
// Choices (safe form):
// - Off the terrain the cell is clamped to the map's edge, so the probe reads the nearest edge
//   cell instead of weights outside the map (which read as all zero, layer 0); without a
//   terrain it keeps surfaceIndex as it was.
#include <memory>

#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"

namespace engine {
class Terrain;
struct TerrainData;
class TypeRegistry;
}  // namespace engine

namespace game {

class GetTerrainMat : public engine::Component {
  public:
    int surfaceIndex = 0;
    engine::Ref<engine::Terrain> terrain;
    std::shared_ptr<engine::TerrainData> terrainData;
    engine::Vector3 terrainPos;

    void Start() override;
    void Update() override;

    // The index of the dominant layer at a world position (the rule above).
    int SurfaceIndexAt(engine::Vector3 worldPos) const;
};

// Registers GetTerrainMat.
void RegisterGetTerrainMat(engine::TypeRegistry& registry);

}  // namespace game
