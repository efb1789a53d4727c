// The recoil's springs: a kick settles back to rest, and only the Euler-angle spring takes the
// short way across the 360-degree wrap.
#include <gtest/gtest.h>

#include "engine/core/base/Math.h"
#include "game/character/weapons/firing/Spring3.h"
#include "game/character/weapons/firing/SpringEulerAngle.h"

namespace {

using game::Spring3;
using game::SpringEulerAngle;

// The recoil's default settings, stepped at 50 Hz toward rest.
template <class Spring>
engine::Vector3 Settle(engine::Vector3 start, int steps) {
    Spring spring(20.0f, 15.0f);
    spring.value = start;
    for (int i = 0; i < steps; ++i) spring.Update(0.02f, engine::Vector3::zero());
    return spring.value;
}

TEST(RecoilSpring, AKickSettlesBackToRestOnBothSprings) {
    const engine::Vector3 kick{-20, 2, 0};
    for (engine::Vector3 v : {Settle<SpringEulerAngle>(kick, 60), Settle<Spring3>(kick, 60)}) {
        EXPECT_NEAR(v.x, 0.0f, 1e-3f);
        EXPECT_NEAR(v.y, 0.0f, 1e-3f);
        EXPECT_NEAR(v.z, 0.0f, 1e-3f);
    }
}

TEST(RecoilSpring, OnlyTheEulerSpringCrossesTheWrapTheShortWay) {
    // 350 degrees is 10 short of rest (0 = 360): the Euler spring rises to 360, the plain one
    // falls the whole 350.
    EXPECT_NEAR(Settle<SpringEulerAngle>({350, 0, 0}, 100).x, 360.0f, 1e-2f);
    EXPECT_NEAR(Settle<Spring3>({350, 0, 0}, 100).x, 0.0f, 1e-2f);
}

}  // namespace
