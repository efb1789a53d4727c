// PlantReset: an item whose ray down first meets the ground layer is set on the hit point, up
// along the normal; one whose first hit is something else stays where it was placed; a surface
// well above the item (the floor of the storey above) is passed over.
#include <gtest/gtest.h>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/BoxCollider.h"
#include "game/flow/loot/PlantReset.h"
#include "tests/game/flow/loot/LootFixture.h"

namespace {

using engine::Vector3;

class PlantResetTest : public loottest::LootFixture {};

TEST_F(PlantResetTest, SettlesOnTheGroundLayerOnly) {
    StartOffline();
    struct Case {
        Vector3 at;
        Vector3 expected;
        bool settles;
    };
    // The fixture's ground has its top at 0; its roof (layer 0) covers x 45..55 at 3..3.5.
    const Case cases[] = {
        {{10, 2, 10}, {10, 0, 10}, true},       // above the ground: down onto it
        {{-30, -0.5f, 0}, {-30, 0, 0}, true},   // sunk a little into it: the ray starts 5 above
        {{50, 6, 0}, {50, 6, 0}, false},        // on the roof: the first hit is the roof
        {{50, 3.6f, 0}, {50, 3.6f, 0}, false},  // just above it: the same
        {{50, 1, 0}, {50, 0, 0}, true},         // under the roof: passed over, down to the ground
    };
    for (const Case& c : cases) {
        engine::GameObject* item = In(0, [&] {
            engine::GameObject& o = Ctx(0).CreateGameObject("Item");
            o.transform().SetPositionAndRotation(c.at, engine::Quaternion::Euler({0, 40, 0}));
            o.AddComponent<game::PlantReset>();
            return &o;
        });
        Step(1);
        EXPECT_LT(engine::Vector3::Distance(item->transform().position(), c.expected), 1e-4f);
        game::PlantReset* plant = item->GetComponent<game::PlantReset>();
        EXPECT_EQ(plant->Create, !c.settles);
        // Set down, the former yaw is replaced by the ground's normal (flat: no turn at all).
        float forwardZ = item->transform().forward().z;
        if (c.settles)
            EXPECT_NEAR(forwardZ, 1.0f, 1e-5f);
        else
            EXPECT_LT(forwardZ, 0.9f);
    }
}

}  // namespace
