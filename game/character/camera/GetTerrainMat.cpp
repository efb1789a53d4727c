/*
 * Looks up which terrain texture dominates at a world position. Start caches the terrain's data
 * and origin once, and Update feeds the object's position to SurfaceIndexAt, whose result also
 * serves as its own fallback on the next call.
 */
#include "game/character/camera/GetTerrainMat.h"

#include <cmath>

#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/render/Terrain.h"

namespace game {

void GetTerrainMat::Start() {
    terrain = engine::Terrain::activeTerrain();
    if (!terrain) return;
    terrainData = terrain->terrainData;
    terrainPos = terrain->GetPosition();
}

int GetTerrainMat::SurfaceIndexAt(engine::Vector3 worldPos) const {
    const engine::TerrainData* data = terrainData.get();
    // A zero width or length would divide by zero below, so the last known layer is returned
    // instead.
    if (!data || data->size.x <= 0 || data->size.z <= 0) return surfaceIndex;
    // Example: terrain x 100, width 500 and 512 cells across put world x 225 at 125 / 500 × 512 =
    // cell 128.
    float fx = (worldPos.x - terrainPos.x) / data->size.x * static_cast<float>(data->alphamapWidth);
    float fz = (worldPos.z - terrainPos.z) / data->size.z * static_cast<float>(data->alphamapHeight);
    // Clamping does not reliably remove NaN, and converting NaN to int is undefined.
    if (!std::isfinite(fx) || !std::isfinite(fz)) return surfaceIndex;
    // Clamped in float first: a far-off position must not overflow the integer conversion.
    int cx = static_cast<int>(engine::Mathf::Clamp(fx, 0.0f, static_cast<float>(data->alphamapWidth - 1)));
    int cz = static_cast<int>(engine::Mathf::Clamp(fz, 0.0f, static_cast<float>(data->alphamapHeight - 1)));
    int best = 0;
    float bestWeight = data->GetAlphamap(cx, cz, 0);
    for (int layer = 1; layer < data->alphamapLayers; ++layer) {
        float w = data->GetAlphamap(cx, cz, layer);
        if (w > bestWeight) {
            bestWeight = w;
            best = layer;
        }
    }
    return best;
}

void GetTerrainMat::Update() {
    surfaceIndex = SurfaceIndexAt(transform().position());
}

void RegisterGetTerrainMat(engine::TypeRegistry& reg) {
    reg.Component<GetTerrainMat>("GetTerrainMat");
}

}  // namespace game
