// The glider on one offline client: its registration, seating and skins, the flight step's
// throttle, steering dead zone and gravity, the crash and its removal, and a second rider.
// The rider's own frame loop is switched off here (the character's component only holds the
// state the glider reads), so each test sees the glider's behaviour alone.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/GameTypes.h"
#include "game/character/CharacterControl.h"
#include "game/character/camera/HandPlacement.h"
#include "game/character/glider/FlightScript.h"
#include "game/character/glider/TransportationManager.h"
#include "game/flow/circle/WuXiaoControl.h"
#include "tests/support/SceneHelpers.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vector3;
using game::CharacterControl;
using game::FlightScript;

constexpr const char* kScene = R"({"objects": [
  {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera", "farClipPlane": 5000}]},
  {"name": "TransportationManager", "components": [{"type": "TransportationManager"}]},
  {"name": "WuXiao", "components": [{"type": "WuXiaoControl"}]},
  {"name": "Wall", "position": [0, 500, 40], "components": [{"type": "BoxCollider", "size": [200, 200, 2]}]},
  {"name": "Player", "position": [0, 500, -40], "components": [{"type": "BoxCollider", "size": [200, 200, 2]}]}
]})";

// A rider: the character component with its skins and parachute, a body mesh as second child.
constexpr const char* kRider = R"({"object": {"name": "Rider", "tag": "Player", "layer": 8,
  "components": [{"type": "CharacterController"}, {"type": "HandPlacement"},
                 {"type": "CharacterControl", "parachuteTemp": "Parachute",
                  "parachuteMats": ["Parachute0", "Parachute1", "Parachute2"],
                  "gliderMats": ["Glider0", "Glider1", "Glider2"]}],
  "children": [{"name": "Parachute", "active": false,
                "components": [{"type": "MeshRenderer", "materials": ["Parachute0"]}]},
               {"name": "Body", "components": [{"type": "MeshRenderer", "materials": ["RiderSkin"]}]}]}})";

class FlightScriptTest : public ::testing::Test {
  protected:
    FlightScriptTest() : world(game::RegisterGameTypes, testsupport::LoadContentOrEmpty(BR_CONTENT_DIR)) {
        world.Content().AddScene("GliderTest", nlohmann::json::parse(kScene), false);
        world.Content().AddTemplate("Test/Rider", nlohmann::json::parse(kRider));
        ctx = &world.AddContext(9);
        ctx->Log().SetCapture(true);
        ctx->Trace().SetSink(
            [this](const std::string& line) { trace.push_back(nlohmann::json::parse(line)); });
        auto source = std::make_unique<engine::ScriptedInput>();
        input = source.get();
        ctx->GetSystem<engine::InputSystem>().SetSource(std::move(source));
        EXPECT_TRUE(ctx->LoadSceneNow("GliderTest"));
        rider = Spawn({0, 500, 0});
    }
    CharacterControl* Spawn(Vector3 at) {
        engine::GameObject* body = ctx->Instantiate("Test/Rider", at);
        EXPECT_NE(body, nullptr);
        auto* c = body->GetComponent<CharacterControl>();
        c->SetEnabled(false);  // no frame loop: the glider alone is under test
        return c;
    }
    FlightScript* NewGlider(Vector3 at = {0, 500, 0}) {
        engine::GameObject* g = ctx->Instantiate("CarPrefabs/Glider", at);
        EXPECT_NE(g, nullptr);
        return g ? g->GetComponent<FlightScript>() : nullptr;
    }
    game::TransportationManager& Registry() { return *game::TransportationManager::_Instance().Get(); }
    std::vector<nlohmann::json> Events(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (auto& e : trace)
            if (e.value("kind", "") == kind) out.push_back(e);
        return out;
    }
    static const std::string& MaterialOf(engine::GameObject& o) {
        return o.GetComponent<engine::Renderer>()->material()->name;
    }

    std::vector<nlohmann::json> trace;
    testsupport::TestWorld world;
    engine::Context* ctx = nullptr;
    engine::ScriptedInput* input = nullptr;
    CharacterControl* rider = nullptr;
};

TEST_F(FlightScriptTest, GliderRegistersSeatsItsRiderAndTakesTheSkin) {
    engine::PlayerPrefs::SetInt("Glider", 2);
    FlightScript* glider = NewGlider();
    ASSERT_NE(glider, nullptr);
    engine::GameObject& g = glider->gameObject();
    EXPECT_EQ(g.name(), "glider0") << "offline: no view id";
    EXPECT_EQ(game::TransportationManager::Find(Registry().gliderList, "glider0"), &g);

    ASSERT_TRUE(rider->MountGlider(g, true));
    EXPECT_TRUE(rider->gliding);
    EXPECT_TRUE(rider->_glider);
    EXPECT_EQ(rider->currGlide.Get(), &g);
    EXPECT_EQ(rider->transform().parent(), g.transform().Find("sitPoint"));
    EXPECT_TRUE(
        Vector3::Approximately(rider->transform().position(), g.transform().Find("sitPoint")->position()));
    EXPECT_EQ(glider->CharCtrlScript.Get(), rider);
    EXPECT_TRUE(rider->handScrpt->handIk);
    EXPECT_EQ(rider->handScrpt->LeftHandPos.Get(), glider->leftHandPos.Get());

    // Before its first frame the glider sends the rider's chosen skin to its own mesh.
    ctx->StepFrame();
    EXPECT_EQ(MaterialOf(g.transform().GetChild(1)->gameObject()), "Glider2");

    // Skin indices outside the array change nothing.
    rider->SetGliderMat(-1);
    rider->SetGliderMat(3);
    EXPECT_EQ(MaterialOf(g.transform().GetChild(1)->gameObject()), "Glider2");
}

TEST_F(FlightScriptTest, SkinCallOnAnUnseatedCopyChangesNoMesh) {
    rider->SetGliderMat(1);
    EXPECT_EQ(MaterialOf(rider->transform().GetChild(1)->gameObject()), "RiderSkin");
    // The parachute: shown with its skin; a bad index still shows or hides it.
    rider->SetParachuteMatAndStatus(2, true);
    engine::GameObject& chute = *rider->parachuteTemp.Get();
    EXPECT_TRUE(chute.activeSelf());
    EXPECT_EQ(MaterialOf(chute), "Parachute2");
    rider->SetParachuteMatAndStatus(-4, false);
    EXPECT_FALSE(chute.activeSelf());
    EXPECT_EQ(MaterialOf(chute), "Parachute2");
}

TEST_F(FlightScriptTest, ThrottleTableAtThePhysicsStepRates) {
    struct Case {
        float vertical;
        float speed;  // moveSpeed after one step from 40
        float pitch;  // loop pitch after one step from 1
    };
    const float dt = 0.02f;
    const Case cases[] = {
        {+1, 40 + (500 - 40) * dt * 0.5f, 1 + (2 - 1) * dt * 0.5f},
        {-1, 40 + (1 - 40) * dt, 1 + (0.5f - 1) * dt * 0.5f},
        {0, 40 + (10 - 40) * dt * 0.1f, 1},
    };
    for (const Case& c : cases) {
        FlightScript* glider = NewGlider();
        ASSERT_TRUE(rider->MountGlider(glider->gameObject(), true));
        ctx->StepFrame();  // its first frame (skin, caches)
        glider->moveSpeed = 40;
        glider->_Audio->pitch = 1;
        input->SetAxis("Vertical", c.vertical);
        ctx->StepFrame();
        glider->moveSpeed = 40;  // the frame's steps count from the table's start
        glider->_Audio->pitch = 1;
        glider->FixedUpdate();
        EXPECT_NEAR(glider->moveSpeed, c.speed, 1e-4f) << "vertical " << c.vertical;
        EXPECT_NEAR(glider->_Audio->pitch, c.pitch, 1e-5f) << "vertical " << c.vertical;
        EXPECT_TRUE(glider->_Audio->isPlaying());
        rider->GetOfGlider();
        ctx->Destroy(glider->gameObject());
        ctx->StepFrame();
    }
    // With no input the speed settles toward 10 and never reaches it exactly.
    FlightScript* glider = NewGlider();
    ASSERT_TRUE(rider->MountGlider(glider->gameObject(), true));
    input->SetAxis("Vertical", 0);
    ctx->StepFrame();
    for (int i = 0; i < 200000; ++i) glider->FixedUpdate();
    EXPECT_GT(glider->moveSpeed, 10.0f);
    EXPECT_LT(glider->moveSpeed, 10.01f);
}

TEST_F(FlightScriptTest, SteeringInsideTheDeadZoneAddsNoTorque) {
    struct Case {
        float horizontal, vertical;
        bool turns;
    };
    const Case cases[] = {{0.1f, 0, false}, {-0.1f, 0, false}, {0, 0.1f, false},
                          {0.2f, 0, true},  {-1, 0, true},     {0, -0.5f, true}};
    for (const Case& c : cases) {
        FlightScript* glider = NewGlider();
        ASSERT_TRUE(rider->MountGlider(glider->gameObject(), true));
        ctx->StepFrame();
        glider->_Rigidbody->SetAngularVelocity({0, 0, 0});
        input->SetAxis("GliderHorizontal", c.horizontal);
        input->SetAxis("Vertical", c.vertical);
        ctx->StepFrame();
        float spin = glider->_Rigidbody->angularVelocity().Magnitude();
        if (c.turns)
            EXPECT_GT(spin, 1e-3f) << c.horizontal << "," << c.vertical;
        else
            EXPECT_EQ(spin, 0.0f) << c.horizontal << "," << c.vertical;
        rider->GetOfGlider();
        ctx->Destroy(glider->gameObject());
        ctx->StepFrame();
    }
    input->SetAxis("GliderHorizontal", 0);
    input->SetAxis("Vertical", 0);
}

TEST_F(FlightScriptTest, FullStickTurnsAboutFortyFiveDegreesASecond) {
    FlightScript* glider = NewGlider();
    ASSERT_TRUE(rider->MountGlider(glider->gameObject(), true));
    input->SetAxis("GliderHorizontal", 1);
    ctx->StepFrames(90);  // spin up
    float before = glider->transform().eulerAngles().y;
    ctx->StepFrames(30);
    float turned = engine::Mathf::DeltaAngle(before, glider->transform().eulerAngles().y);
    EXPECT_GT(std::fabs(turned), 35.0f);
    EXPECT_LT(std::fabs(turned), 55.0f);
}

TEST_F(FlightScriptTest, GravityIsTwoHundredDownAlsoAtSpeedZero) {
    FlightScript* glider = NewGlider();
    ASSERT_TRUE(rider->MountGlider(glider->gameObject(), true));
    glider->transform().SetRotation(engine::Quaternion::identity());
    ctx->StepFrame();
    EXPECT_FALSE(glider->applyGravity) << "off for the first 0.5 s";
    ctx->StepFrames(16);
    EXPECT_TRUE(glider->applyGravity);
    glider->moveSpeed = 0;
    glider->FixedUpdate();
    engine::Physics::SyncTransforms();
    ctx->StepFrame();
    Vector3 v = glider->_Rigidbody->velocity();
    EXPECT_TRUE(v.IsFinite());
    EXPECT_TRUE(std::isfinite(glider->moveSpeed));
    // Each step: the velocity is set to forward × 10, then 200 N down on 0.5 kg act for 0.02 s.
    EXPECT_NEAR(v.y, -200.0f / 0.5f * 0.02f, 0.5f);
}

TEST_F(FlightScriptTest, CrashPutsTheRiderOffAndRemovesTheGliderFiveSecondsLater) {
    FlightScript* glider = NewGlider({0, 500, 0});
    engine::GameObject& g = glider->gameObject();
    ASSERT_TRUE(rider->MountGlider(g, true));
    // Heading for the wall 40 m ahead (the "Player"-named slab behind it is never counted).
    ASSERT_TRUE(ctx->StepUntil([&] { return glider->gliderBroken; }, 300));
    EXPECT_FALSE(rider->gliding);
    EXPECT_EQ(rider->currGlide.Get(), nullptr);
    EXPECT_EQ(rider->transform().parent(), nullptr);
    EXPECT_EQ(glider->CharCtrlScript.Get(), nullptr);
    EXPECT_FLOAT_EQ(engine::Camera::main()->farClipPlane, 300);
    EXPECT_EQ(game::WuXiaoControl::Instance()->transform().localScale(), (Vector3{0.3f, 0.3f, 2}));
    auto crash = Events("glider_crash");
    ASSERT_EQ(crash.size(), 1u);
    EXPECT_EQ(crash[0]["glider"], "glider0");
    EXPECT_EQ(crash[0]["rider"], "Rider");
    EXPECT_EQ(crash[0]["hit"], "Wall");

    // A broken glider cannot be mounted, and is gone 5 s later, out of the registry.
    EXPECT_FALSE(rider->MountGlider(g, true));
    engine::Ref<engine::GameObject> ref(&g);
    ctx->StepFrames(140);
    EXPECT_TRUE(ref);
    ctx->StepFrames(12);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Registry().gliderList.empty());
}

// A glider flown into the ground: the seat hangs under the glider's body, below the surface
// by the time the body touches it. The rider stands up where the glider was, upright, and
// its controller then stays on the terrain rather than falling through it.
TEST_F(FlightScriptTest, RiderOfAGliderCrashedIntoTheGroundStandsOnIt) {
    engine::GameObject& ground = ctx->CreateGameObject("Terrain");
    ground.transform().SetPosition({-50, 0, -50});
    auto& terrain = ground.AddComponent<engine::TerrainCollider>();
    terrain.sampleCountX = terrain.sampleCountZ = 3;
    terrain.size = {100, 0, 100};
    terrain.heights = {0, 0, 0, 1, 2, 1, 4, 6, 4};  // rising ahead of the glider
    auto* feet = rider->GetComponent<engine::CharacterController>();
    feet->center = {0, 0.9f, 0};  // the player's capsule: the object's origin at its feet
    feet->height = 1.8f;
    feet->radius = 0.4f;
    FlightScript* glider = NewGlider({0, 4, 0});
    glider->transform().SetRotation(engine::Quaternion::Euler(25, 10, 15));  // nose down, banked
    ASSERT_TRUE(rider->MountGlider(glider->gameObject(), true));
    ASSERT_TRUE(ctx->StepUntil([&] { return glider->gliderBroken; }, 300));
    auto crash = Events("glider_crash");
    ASSERT_EQ(crash.size(), 1u);
    EXPECT_EQ(crash[0]["hit"], "Terrain");

    const Vector3 at = rider->transform().position();
    const Vector3 body{crash[0]["pos"][0].get<float>(), crash[0]["pos"][1].get<float>(),
                       crash[0]["pos"][2].get<float>()};
    EXPECT_TRUE(Vector3::Approximately(at, body)) << at.y << " vs " << body.y;
    EXPECT_GT(at.y, terrain.SampleHeight(at) - 0.05f) << "stands where the glider was, not under it";
    EXPECT_NEAR(Vector3::Angle(rider->transform().up(), Vector3::up()), 0, 1e-3f) << "upright";

    ASSERT_TRUE(feet->enabled());
    for (int frame = 0; frame < 60; ++frame) {
        feet->Move({0, -0.3f, 0.05f});
        ctx->StepFrame();
    }
    const Vector3 end = rider->transform().position();
    EXPECT_NEAR(end.y, terrain.SampleHeight(end), feet->skinWidth + 0.05f);
    EXPECT_TRUE(feet->isGrounded());
}

TEST_F(FlightScriptTest, ContactsWithAPlayerOrAtExactlyTenAreIgnored) {
    FlightScript* glider = NewGlider({0, 500, 0});
    glider->transform().SetRotation(engine::Quaternion::Euler(0, 180, 0));  // toward "Player"
    ASSERT_TRUE(rider->MountGlider(glider->gameObject(), true));
    ctx->StepFrames(150);
    EXPECT_FALSE(glider->gliderBroken);
    EXPECT_TRUE(Events("glider_crash").empty());

    FlightScript* idle = NewGlider({0, 500, 30});
    idle->moveSpeed = 10;
    engine::Collision touch;
    touch.gameObject = &ctx->CreateGameObject("Rock");
    idle->OnCollisionEnter(touch);
    EXPECT_FALSE(idle->gliderBroken);
}

TEST_F(FlightScriptTest, SecondRiderChangesNothing) {
    FlightScript* glider = NewGlider();
    ASSERT_TRUE(rider->MountGlider(glider->gameObject(), true));
    CharacterControl* other = Spawn({5, 500, 0});
    glider->OnGetPlayer(&other->gameObject());
    EXPECT_EQ(glider->objPlayer.Get(), &rider->gameObject());
    EXPECT_EQ(glider->CharCtrlScript.Get(), rider);
}

}  // namespace
