#pragma once
// The terrain's surface data as recorded state: its size and its splat (alpha) maps, the
// per-cell weights of each texture layer, which game code reads to tell what surface lies
// under a point. Heights and collision belong to engine/physics (TerrainCollider).
//
// Layout: alphamaps holds alphamapHeight rows (y, along the terrain's z) of alphamapWidth
// cells (x, along its x) of alphamapLayers weights: index = (y * width + x) * layers + layer.
// Content gives a terrain's data either inline or as the path of a content data file
// ("terrainData": "terrain/Island"); a path is parsed once per context and shared by every
// terrain of that context naming it, so SetAlphamaps through one is seen by all (as for a
// shared terrain asset). Without "alphamaps" every cell is all layer 0. Malformed data
// (sizes out of 1..4096 cells or 1..32 layers, a wrong weight count, non-finite weights)
// is a content error.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/Math.h"
#include "engine/core/objects/Component.h"
#include "engine/core/reflection/FieldCodec.h"

namespace engine {

struct TerrainData {
    Vector3 size{1000, 600, 1000};  // metres: x width, y height, z length
    int alphamapWidth = 1;
    int alphamapHeight = 1;
    int alphamapLayers = 1;
    std::vector<float> alphamaps{1.0f};
    int alphamapWrites = 0;  // SetAlphamaps calls

    // Weight of one layer at one cell; 0 outside the map.
    float GetAlphamap(int x, int y, int layer) const;
    // The weights of a width x height block starting at (x, y), in the layout above; cells
    // outside the map read 0.
    std::vector<float> GetAlphamaps(int x, int y, int width, int height) const;
    // Writes a block (same layout); cells outside the map are skipped. Recorded.
    void SetAlphamaps(int x, int y, int width, int height, const std::vector<float>& weights);

    // Parses the JSON form; empty string on success.
    static std::string FromJson(const nlohmann::json& j, TerrainData& out);
};

class Terrain : public Component {
  public:
    std::shared_ptr<TerrainData> terrainData;

    Vector3 GetPosition() const;
    // The first enabled terrain on an active object; null when none.
    static Terrain* activeTerrain();
};

template <>
struct FieldCodec<std::shared_ptr<TerrainData>> {
    static std::string Read(const nlohmann::json& j, std::shared_ptr<TerrainData>& out, LoadContext& lc);
};

}  // namespace engine
