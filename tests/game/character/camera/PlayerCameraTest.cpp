// The scene camera and the small self-contained cameras: turning from the touch axes with and
// without a target, the pitch limits, the orbit pose, and the shake returning to its rest.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/GameTypes.h"
#include "game/character/PlayerCamera.h"
#include "game/character/camera/CameraShake.h"
#include "game/character/camera/SeeCamera.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

class PlayerCameraTest : public ::testing::Test {
  protected:
    PlayerCameraTest() : world(game::RegisterGameTypes) {
        ctx = &world.AddContext();
        auto source = std::make_unique<engine::ScriptedInput>();
        // The raw pointer is taken before the move, since the input system owns the source
        // afterwards and source is empty. The tests steer through this pointer.
        input = source.get();
        ctx->GetSystem<engine::InputSystem>().SetSource(std::move(source));
        target = &ctx->CreateGameObject("Plane");
        target->transform().SetPosition({100, 800, 0});
    }
    // Compares the camera's forward direction with the line from the camera to the point, so the
    // result does not depend on how far away the point is.
    static bool LooksAt(const engine::Transform& cam, Vector3 point) {
        return Vector3::Angle(cam.forward(), point - cam.position()) < 0.05f;
    }

    testsupport::TestWorld world;
    engine::Context* ctx = nullptr;
    engine::ScriptedInput* input = nullptr;
    engine::GameObject* target = nullptr;
};

TEST_F(PlayerCameraTest, TurnsFromTheTouchAxesAndOrbitsItsTargetLookingAtIt) {
    // The two preferences are stored before the component is added, because the checks below
    // expect it to hold them straight after AddComponent.
    engine::PlayerPrefs::SetFloat("TurnSpeed", 4);
    engine::PlayerPrefs::SetFloat("LingMin", 0.25f);
    engine::GameObject& obj = ctx->CreateGameObject("PlayerCamera");
    obj.AddComponent<engine::Camera>();
    game::PlayerCamera& cam = obj.AddComponent<game::PlayerCamera>();
    EXPECT_FLOAT_EQ(cam.turnSpeed, 4);
    EXPECT_FLOAT_EQ(cam.lingMin, 0.25f);
    cam.distance = 30;

    // No target: the angles still turn.
    input->SetAxis("TouchHorizontal", 1);
    ctx->StepFrame();
    const float dt = 1.0f / 30.0f;
    // With dt = 1/30 the added yaw is 0.25 * 10.4 * 1.2 / 30 = 0.104, so x goes from 250 to
    // 250.104. The 0.25 is lingMin and the 4 is turnSpeed.
    EXPECT_NEAR(cam.x, 250 + dt * 0.25f * (4 * 2.6f) * 1.2f, 1e-4f);
    EXPECT_FLOAT_EQ(cam.y, -40);

    // The pitch holds inside [-70, 30] however long the stick is held.
    input->SetAxis("TouchVertical", 1000);
    ctx->StepFrames(3);
    EXPECT_FLOAT_EQ(cam.y, 30);
    input->SetAxis("TouchVertical", -1000);
    ctx->StepFrames(3);
    EXPECT_FLOAT_EQ(cam.y, -70);

    // A scripted axis keeps its value until it is set again, so both are zeroed here. Otherwise
    // the next frame would turn the camera away from the pitch of -20 set below.
    input->SetAxis("TouchHorizontal", 0);
    input->SetAxis("TouchVertical", 0);
    cam.target = &target->transform();
    cam.y = -20;
    ctx->StepFrame();
    // The yaw comes from cam.x because the earlier steps have already changed it. Rotation keeps
    // length, so the camera ends 30 units from the target at whatever angle.
    Vector3 expected = Vector3{100, 800, 0} + Quaternion::Euler(-20, cam.x, 0) * Vector3{0, 0, 30};
    EXPECT_TRUE(Vector3::Approximately(obj.transform().position(), expected, 1e-2f));
    EXPECT_TRUE(LooksAt(obj.transform(), {100, 800, 0}));

    cam.SetClippingPlanesFar();
    EXPECT_FLOAT_EQ(obj.GetComponent<engine::Camera>()->farClipPlane, 250);
}

TEST_F(PlayerCameraTest, SeeCameraHoldsItsPitchAndSitsAtItsOffset) {
    engine::GameObject& obj = ctx->CreateGameObject("SeeCamera");
    game::SeeCamera& see = obj.AddComponent<game::SeeCamera>();
    see.distance = {0, 2, -6};
    see.target = &target->transform();
    input->SetAxis("TouchVertical", -1e4f);
    ctx->StepFrames(2);
    EXPECT_FLOAT_EQ(see.y, -70);
    // Here distance is a vector, and the whole offset turns with the camera, including its height
    // of 2.
    Vector3 expected = Vector3{100, 800, 0} + Quaternion::Euler(-70, see.x, 0) * Vector3{0, 2, -6};
    EXPECT_TRUE(Vector3::Approximately(obj.transform().position(), expected, 1e-2f));
    EXPECT_TRUE(LooksAt(obj.transform(), {100, 800, 0}));
}

TEST_F(PlayerCameraTest, ShakeWandersWithinItsAmountThenReturnsToRest) {
    engine::GameObject& obj = ctx->CreateGameObject("Cam");
    // The rest position is away from the origin, so a shake that ended at zero instead of its
    // starting point would fail the last check.
    obj.transform().SetLocalPosition({1, 2, 3});
    game::CameraShake& shake = obj.AddComponent<game::CameraShake>();
    shake.shakeAmount = 0.5f;
    shake.shake = 0.2f;  // six frames of 1/30 s
    bool moved = false;
    for (int f = 0; f < 6; ++f) {
        ctx->StepFrame();
        Vector3 off = obj.transform().localPosition() - Vector3{1, 2, 3};
        EXPECT_LE(off.Magnitude(), 0.5f + 1e-5f);
        // A camera that never moved would also pass the bound above, so at least one frame must
        // show a real offset.
        moved |= off.Magnitude() > 0;
    }
    EXPECT_TRUE(moved);
    // Two frames beyond the nominal six absorb any rounding left from counting 0.2 down in steps
    // of 1/30. After them both the timer and the position must match exactly.
    ctx->StepFrames(2);
    EXPECT_EQ(shake.shake, 0.0f);
    EXPECT_EQ(obj.transform().localPosition(), (Vector3{1, 2, 3}));
}

}  // namespace
