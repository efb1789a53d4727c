// The minimap camera and the heading marker following a target: height, heading icon, the big
// map's pause, and the marker's pose.
#include <gtest/gtest.h>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "game/GameTypes.h"
#include "game/character/CharacterControl.h"
#include "game/character/camera/MiniMapCamera.h"
#include "game/character/camera/PlayerConvas.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// Puts a map camera, its direction icon and a heading marker on one plain target at (12, 40, -7)
// with a yaw of 30, so the expected numbers in each test derive from that pose.
class MiniMapCameraTest : public ::testing::Test {
  protected:
    MiniMapCameraTest() : world(game::RegisterGameTypes) {
        ctx = &world.AddContext();
        engine::GameObject& cam = ctx->CreateGameObject("MapCamera");
        cam.transform().SetRotation(Quaternion::Euler(90, -90, 0));
        map = &cam.AddComponent<game::MiniMapCamera>();
        icon = &ctx->CreateGameObject("DirIcon");
        map->DirIcon = &icon->transform();
        marker = &ctx->CreateGameObject("PlayerConvas").AddComponent<game::PlayerConvas>();
        target = &ctx->CreateGameObject("Walker");
        target->transform().SetPosition({12, 40, -7});
        target->transform().SetRotation(Quaternion::Euler(0, 30, 0));
        map->SetTarget(&target->transform());
        marker->SetTarget(&target->transform());
    }
    // Compares by the angle between the two rotations, with a small tolerance, instead of by
    // components.
    static bool Same(Quaternion a, Quaternion b) { return Quaternion::Angle(a, b) < 0.05f; }

    // Owns the context and the objects made in it; the raw pointers below are valid only while it
    // lives.
    testsupport::TestWorld world;
    engine::Context* ctx = nullptr;
    game::MiniMapCamera* map = nullptr;
    game::PlayerConvas* marker = nullptr;
    engine::GameObject* icon = nullptr;
    engine::GameObject* target = nullptr;
};

TEST_F(MiniMapCameraTest, OnFootTheIconAndMarkerTakeTheTargetsHeading) {
    ctx->StepFrame();
    // The target's yaw of 30 plus 90. The icon takes this value negated, as a roll about z.
    EXPECT_NEAR(map->y, 120.0f, 1e-3f);
    // Only x and z come from the target: its height of 40 does not affect the camera's 250.
    EXPECT_EQ(map->transform().position(), (Vector3{12, 250, -7}));
    EXPECT_TRUE(Same(map->transform().rotation(), Quaternion::Euler(90, -90, 0))) << "own orientation kept";
    EXPECT_TRUE(Same(icon->transform().rotation(), Quaternion::Euler(0, 0, -120)));
    EXPECT_NEAR(marker->y, 30.0f, 1e-3f);
    EXPECT_TRUE(Same(marker->transform().rotation(), Quaternion::Euler(90, 30, 0)));
    EXPECT_EQ(marker->transform().position(), (Vector3{12, 40, -7}));
    EXPECT_EQ(map->_targetChar.Get(), nullptr) << "the plane or a prop has no character";
}

TEST_F(MiniMapCameraTest, BigMapStopsTheFollowAndNoTargetMovesNothing) {
    // This step puts the camera over the first position, so a later match with (12, 250, -7)
    // proves it stayed there.
    ctx->StepFrame();
    map->isBigMap = true;
    target->transform().SetPosition({500, 0, 500});
    ctx->StepFrame();
    EXPECT_EQ(map->transform().position(), (Vector3{12, 250, -7}));
    // The pause is lifted and the target cleared with no step between, so in the next frame only
    // the missing target can hold the camera still.
    map->isBigMap = false;
    map->SetTarget(nullptr);
    marker->SetTarget(nullptr);
    ctx->StepFrame();
    EXPECT_EQ(map->transform().position(), (Vector3{12, 250, -7}));
    EXPECT_EQ(marker->transform().position(), (Vector3{500, 0, 500}))
        << "the marker follows under the big map";
}

// On a horse the minimap icon turns by -180 instead of 90 and the marker by +90.
TEST_F(MiniMapCameraTest, OnAHorseTheHeadingsTakeTheHorsesOffsets) {
    // The constructor's SetTarget calls ran before this component existed, so both are repeated
    // below to let the map pick up the character.
    auto& rider = target->AddComponent<game::CharacterControl>();
    // Only the riding flag is needed here; disabled, the character runs no frame logic of its own.
    rider.SetEnabled(false);
    map->SetTarget(&target->transform());
    marker->SetTarget(&target->transform());
    ASSERT_EQ(map->_targetChar.Get(), &rider);
    struct Case {
        bool horse;
        float icon, mark;
    };
    // From the yaw of 30: on foot the icon gets 30 + 90 = 120 and the marker 30; on the horse 30 -
    // 180 = -150 and 30 + 90 = 120.
    for (Case c : {Case{false, 120, 30}, Case{true, -150, 120}}) {
        rider._ridingHorse = c.horse;
        ctx->StepFrame();
        EXPECT_NEAR(map->y, c.icon, 1e-3f) << "horse " << c.horse;
        EXPECT_NEAR(marker->y, c.mark, 1e-3f) << "horse " << c.horse;
        EXPECT_TRUE(Same(icon->transform().rotation(), Quaternion::Euler(0, 0, -c.icon)));
        EXPECT_TRUE(Same(marker->transform().rotation(), Quaternion::Euler(90, c.mark, 0)));
    }
}

}  // namespace
