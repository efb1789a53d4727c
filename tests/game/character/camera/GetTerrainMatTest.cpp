// The terrain-texture probe: the dominant layer of the one alpha-map cell under it, ties to the
// lowest layer, and an edge cell (not weights from outside the map) when it stands off the
// terrain.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/render/Terrain.h"
#include "game/GameTypes.h"
#include "game/character/camera/GetTerrainMat.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vector3;

// A 100 x 100 m terrain at (-50, 0, -50) with a 2 x 2 alpha map of three layers:
//   cell (0,0): layer 1   cell (1,0): layer 2
//   cell (0,1): tie 0/1   cell (1,1): layer 0
class GetTerrainMatTest : public ::testing::Test {
  protected:
    GetTerrainMatTest() : world(game::RegisterGameTypes) {
        ctx = &world.AddContext();
        engine::GameObject& ground = ctx->CreateGameObject("Terrain");
        ground.transform().SetPosition({-50, 0, -50});
        auto data = std::make_shared<engine::TerrainData>();
        data->size = {100, 50, 100};
        data->alphamapWidth = 2;
        data->alphamapHeight = 2;
        data->alphamapLayers = 3;
        data->alphamaps = {
            0.1f, 0.8f, 0.1f,  // (0,0)
            0.1f, 0.2f, 0.7f,  // (1,0)
            0.5f, 0.5f, 0.0f,  // (0,1)
            0.9f, 0.1f, 0.0f,  // (1,1)
        };
        ground.AddComponent<engine::Terrain>().terrainData = data;
        probe = &ctx->CreateGameObject("Feet").AddComponent<game::GetTerrainMat>();
        ctx->StepFrame();
    }
    int At(Vector3 p) {
        probe->transform().SetPosition(p);
        ctx->StepFrame();
        return probe->surfaceIndex;
    }

    testsupport::TestWorld world;
    engine::Context* ctx = nullptr;
    game::GetTerrainMat* probe = nullptr;
};

TEST_F(GetTerrainMatTest, ReadsTheDominantLayerOfTheCellUnderIt) {
    struct Case {
        Vector3 at;
        int layer;
    };
    const Case cases[] = {
        {{-25, 0, -25}, 1},  // cell (0,0)
        {{25, 0, -25}, 2},   // cell (1,0)
        {{-25, 0, 25}, 0},   // cell (0,1): equal weights, lowest layer
        {{25, 0, 25}, 0},    // cell (1,1)
    };
    for (const Case& c : cases) EXPECT_EQ(At(c.at), c.layer) << c.at.x << "," << c.at.z;
}

TEST_F(GetTerrainMatTest, OffTheTerrainReadsTheNearestEdgeCell) {
    struct Case {
        Vector3 at;
        int layer;
    };
    const Case cases[] = {
        {{-400, 0, -30}, 1},      // west of cell (0,0)
        {{900, 0, -30}, 2},       // east of cell (1,0)
        {{30, 0, 1e9f}, 0},       // far north of cell (1,1)
        {{1e30f, 0, -1e30f}, 2},  // absurdly far: clamped, no overflow
    };
    for (const Case& c : cases) EXPECT_EQ(At(c.at), c.layer) << c.at.x << "," << c.at.z;
}

}  // namespace
