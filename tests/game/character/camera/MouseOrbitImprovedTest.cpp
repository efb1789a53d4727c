// The character's orbit camera on a character built in code: touch gains at the two fields of
// view, the aiming distance by weapon, the pitch and cover yaw clamps, the waiting scenes'
// distance cap, the shot kick with scripted draws, and the aim bone's binding to its own
// character.
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "game/GameTypes.h"
#include "game/character/CharacterControl.h"
#include "game/character/camera/MouseOrbitImproved.h"
#include "game/character/camera/lookAt.h"
#include "tests/support/TestWorld.h"

namespace {

using game::CharacterControl;
using game::MouseOrbitImproved;

class MouseOrbitImprovedTest : public ::testing::Test {
  protected:
    MouseOrbitImprovedTest() : world(game::RegisterGameTypes) {
        world.Content().AddScene("MainScene", nlohmann::json::parse(R"({"objects": []})"), false);
        world.Content().AddScene("WaitScene", nlohmann::json::parse(R"({"objects": []})"), false);
        ctx = &world.AddContext();
        auto source = std::make_unique<engine::ScriptedInput>();
        input = source.get();
        ctx->GetSystem<engine::InputSystem>().SetSource(std::move(source));
    }
    // A character at the origin with its camera child (field of view `fov`) and look point.
    void Build(const char* scene, float fov = 50) {
        ASSERT_TRUE(ctx->LoadSceneNow(scene));
        engine::GameObject& body = ctx->CreateGameObject("Player");
        body.SetTag("Player");
        body.transform().SetPosition({500, 0, 500});  // far from the world origin
        character = &body.AddComponent<CharacterControl>();
        character->SetEnabled(false);  // only its state: the camera reads it, its frame loop stays off
        engine::GameObject& look = ctx->CreateGameObject("CamTarget", &body.transform());
        look.transform().SetLocalPosition({0.4f, 1.6f, 0});
        engine::GameObject& origin = ctx->CreateGameObject("CamOrigin", &body.transform());
        origin.transform().SetLocalPosition({0, 2, -20});
        engine::GameObject& camObj = ctx->CreateGameObject("Camera", &body.transform());
        camObj.AddComponent<engine::Camera>().fieldOfView = fov;
        orbit = &camObj.AddComponent<MouseOrbitImproved>();
        orbit->PlayerCamTarget = &look.transform();
        orbit->camOrigin = &origin.transform();
        ctx->StepFrame();
    }

    std::vector<nlohmann::json> trace;
    testsupport::TestWorld world;
    engine::Context* ctx = nullptr;
    engine::ScriptedInput* input = nullptr;
    CharacterControl* character = nullptr;
    MouseOrbitImproved* orbit = nullptr;
};

TEST_F(MouseOrbitImprovedTest, ClampAngleFoldsBy720OnceThenClamps) {
    struct Case {
        float angle, min, max, out;
    };
    const Case cases[] = {
        {100, -20, 80, 80},        // a pitch of 100 after a kick
        {800, -1000, 1000, 80},    // a yaw of 800 folds to 80 before the wall clamp
        {800, -30, 50, 50},        // ... and the wall clamp then holds it at 50
        {-800, -1000, 1000, -80},  // folded up once
        {1500, -1e4f, 1e4f, 780},  // only once: 1500 - 720
        {370, -1000, 1000, 370},   // 720, not 360
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MouseOrbitImproved::ClampAngle(c.angle, c.min, c.max), c.out) << c.angle;
}

TEST_F(MouseOrbitImprovedTest, TouchLookIsFiveTimesFasterAtFieldOfView50) {
    struct Case {
        float fov, dx, dy;
    };
    for (Case c : {Case{50, 0.6f, -0.24f}, Case{25, 0.12f, -0.048f}}) {
        Build("MainScene", c.fov);
        float x0 = orbit->x, y0 = orbit->y;
        input->SetAxis("TouchHorizontal", 1);
        input->SetAxis("TouchVertical", 1);
        ctx->StepFrame();
        EXPECT_NEAR(orbit->x - x0, c.dx, 1e-5f) << "fov " << c.fov;
        EXPECT_NEAR(orbit->y - y0, c.dy, 1e-5f) << "fov " << c.fov;
        input->SetAxis("TouchHorizontal", 0);
        input->SetAxis("TouchVertical", 0);
        ctx->StepFrame();
    }
}

TEST_F(MouseOrbitImprovedTest, AimingDistanceFollowsTheWeaponAndAimToggles) {
    Build("MainScene");
    engine::GameObject& scope = ctx->CreateGameObject("Scope");
    struct Case {
        int weaponType;
        bool scopeShown;
        float distance;
    };
    const Case cases[] = {{2, false, 0}, {5, true, 0}, {5, false, 2}, {3, false, 2}, {0, false, 2}};
    for (const Case& c : cases) {
        character->currentWeapon.weaponType = c.weaponType;
        character->currentWeapon.AimPoint = &scope;
        scope.SetActive(c.scopeShown);
        if (!orbit->aiming) input->Tap("Aim", ctx->FrameCount() + 1);
        ctx->StepFrame();
        ASSERT_TRUE(orbit->aiming);
        EXPECT_FLOAT_EQ(orbit->distance, c.distance) << "type " << c.weaponType;
    }
    // A second press returns to the wall-tested distance.
    input->Tap("Aim", ctx->FrameCount() + 1);
    ctx->StepFrames(30);
    EXPECT_FALSE(orbit->aiming);
    EXPECT_NEAR(orbit->distance, orbit->distanceMax, 0.05f) << "no wall ever found: settles at the maximum";
}

TEST_F(MouseOrbitImprovedTest, WaitingSceneKeepsTheCameraWithin2Point9) {
    Build("WaitScene");
    float farthest = 0;
    for (int f = 0; f < 90; ++f) {
        ctx->StepFrame();
        farthest = std::max(farthest, orbit->distance);
    }
    EXPECT_FLOAT_EQ(orbit->distanceMax, 2.9f);
    EXPECT_LE(farthest, 2.9f);
    EXPECT_NEAR(orbit->distance, 2.9f, 0.05f);
}

TEST_F(MouseOrbitImprovedTest, ShotKickClimbsWhileShootingAndOnceMoreOnReleaseWithRoundsLeft) {
    Build("MainScene");
    character->currentWeapon.weaponType = 3;
    character->currentWeapon.weaponKickBack = 1;
    character->currentWeapon.magazine = 5;
    orbit->y = 10;
    orbit->x = 0;
    character->shooting = true;
    ctx->Random().ScriptFloats({-0.1f, 0.5f});
    ctx->StepFrame();
    EXPECT_NEAR(orbit->y, 10 - 2 * (-0.1f + 1), 1e-4f);
    EXPECT_NEAR(orbit->x, -0.5f, 1e-4f);

    // While aiming the kick uses 0.8 of the weapon's.
    orbit->aiming = true;
    orbit->y = 10;
    ctx->Random().ScriptFloats({0.1f, 0.0f});
    ctx->StepFrame();
    EXPECT_NEAR(orbit->y, 10 - 2 * (0.1f + 0.8f), 1e-4f);

    // Releasing "Fire" with rounds left kicks once more, with a new draw; without rounds, not.
    character->shooting = false;
    orbit->aiming = false;
    orbit->y = 10;
    input->Press("Fire", ctx->FrameCount() + 1);
    input->Release("Fire", ctx->FrameCount() + 2);
    ctx->StepFrame();
    ctx->Random().ScriptFloats({-0.3f});
    ctx->StepFrame();
    EXPECT_NEAR(orbit->y, 10 + 2 * (1 - 0.3f), 1e-4f);
    character->currentWeapon.magazine = 0;
    character->currentWeapon.totalAmmo = 0;
    orbit->y = 10;
    input->Press("Fire", ctx->FrameCount() + 1);
    input->Release("Fire", ctx->FrameCount() + 2);
    ctx->StepFrames(2);
    EXPECT_FLOAT_EQ(orbit->y, 10);
}

TEST_F(MouseOrbitImprovedTest, CoverClampsTheYawAroundTheWall) {
    Build("MainScene");
    character->atWall = true;
    character->currentWallAngleY = 90;
    orbit->x = 800;
    ctx->StepFrame();
    EXPECT_FLOAT_EQ(orbit->x, 80) << "folded to 80, inside 60..140";
    orbit->x = 300;
    ctx->StepFrame();
    EXPECT_FLOAT_EQ(orbit->x, 140);
}

// Two characters in one world, the other one first: the aim bone turns for its own.
TEST_F(MouseOrbitImprovedTest, AimBoneBindsToItsOwnCharacter) {
    Build("MainScene");
    engine::GameObject& mine = ctx->CreateGameObject("Mine");
    mine.SetTag("Player");
    CharacterControl& own = mine.AddComponent<CharacterControl>();
    own.SetEnabled(false);
    engine::GameObject& bone = ctx->CreateGameObject("Spine", &mine.transform());
    engine::GameObject& turner = ctx->CreateGameObject("Aim", &mine.transform());
    game::lookAt& aim = turner.AddComponent<game::lookAt>();
    aim.boneToRotate = &bone.transform();
    ctx->StepFrame();
    EXPECT_EQ(aim.ptrCharContrlScript.Get(), &own);
    EXPECT_EQ(aim.objPlayer.Get(), &mine);
    character->rifleAiming = true;  // the other character aims: this bone stays put
    ctx->StepFrame();
    EXPECT_FALSE(aim.canAim);
    own.rifleAiming = true;
    own.atWall = true;
    ctx->StepFrames(6);
    EXPECT_FALSE(aim.canAim) << "in cover: 0.4 s before the arm turns";
    ctx->StepFrames(12);
    EXPECT_TRUE(aim.canAim);
}

}  // namespace
