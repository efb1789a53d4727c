// The transport plane, the drop zone and the fog follower on small scenes built in code: the
// offline start, Init with its volume and jump point, the scene-load handling, and a plane
// flying through the drop zone in both directions.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/GameTypes.h"
#include "game/character/PlayerCamera.h"
#include "game/character/camera/MiniMapCamera.h"
#include "game/character/camera/PlayerConvas.h"
#include "game/flow/circle/WuXiaoControl.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/flow/plane/Plane.h"
#include "tests/game/flow/OnlineMatchFixture.h"
#include "tests/support/SceneHelpers.h"
#include "tests/support/TestWorld.h"

namespace {

using game::Plane;

// The followers, the controller, a drop zone and a plane with two jump points.
std::string Scene() {
    // The drop zone spans x from -50 to 50 around height 800, and the plane starts well outside it
    // at -300. The two PlayerCreatPos children sit at different offsets, 6 and 8 below the plane,
    // so a test can tell which was taken. The leave button starts inactive so that showing it is
    // visible.
    return R"({"objects": [
      {"name": "PlayerCamera", "components": [{"type": "Camera"}, {"type": "PlayerCamera", "distance": 30}]},
      {"name": "MapCamera", "components": [{"type": "Camera", "orthographic": true}, {"type": "MiniMapCamera"}]},
      {"name": "PlayerConvas", "components": [{"type": "PlayerConvas"}]},
      {"name": "WuXiao", "components": [{"type": "WuXiaoControl"}]},
      {"name": "GameControl", "components": [{"type": "SrealControlSyem", "isWait": false}]},
      {"name": "Hud", "components": [{"type": "GameOnThePadPanel", "leaveButton": "Hud/Leave"}],
       "children": [{"name": "Leave", "active": false, "components": [{"type": "Button"}]}]},
      {"name": "DropZone", "position": [0, 800, 0],
       "components": [{"type": "BoxCollider", "isTrigger": true, "size": [100, 50, 100]},
                      {"type": "LandTrigger"}]},
      {"name": "Plane", "tag": "Plane", "position": [-300, 800, 0],
       "components": [{"type": "AudioSource"}, {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                      {"type": "BoxCollider", "size": [10, 4, 10]}, {"type": "Plane"}],
       "children": [{"name": "PlayerCreatPos", "position": [0, -6, -12]},
                    {"name": "Body", "children": [{"name": "PlayerCreatPos", "position": [0, -8, 0]}]}]}
    ]})";
}

class PlaneTest : public ::testing::Test {
  protected:
    // The sink is set before any scene loads, so events written during a load are collected too.
    // Each trace line must be valid JSON, as it is parsed on arrival.
    PlaneTest() : world(game::RegisterGameTypes) {
        ctx = &world.AddContext(3);
        ctx->Log().SetCapture(true);
        ctx->Trace().SetSink(
            [this](const std::string& line) { trace.push_back(nlohmann::json::parse(line)); });
    }
    // Content is registered only the first time a name is seen. A second Load with the same name
    // reuses the first JSON and ignores the one passed in. A failed ASSERT here returns from this
    // helper only, not from the calling test.
    void Load(const std::string& name, const std::string& json) {
        if (!world.Content().Scene(name)) world.Content().AddScene(name, nlohmann::json::parse(json), false);
        ASSERT_TRUE(ctx->LoadSceneNow(name));
    }
    // Returns copies in the order they were written. Lines without a "kind" are skipped, because
    // the lookup falls back to an empty string.
    std::vector<nlohmann::json> Events(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (auto& e : trace)
            if (e.value("kind", "") == kind) out.push_back(e);
        return out;
    }
    // Dereferences the instance without a check, so a scene holding a Plane must have been loaded
    // before this or Volume() is called.
    Plane& ThePlane() { return *Plane::Instance().Get(); }
    float Volume() { return ThePlane().GetComponent<engine::AudioSource>()->volume; }
    engine::Transform* FogTarget() { return game::WuXiaoControl::Instance()->targetMove.Get(); }

    // Declared first: the trace sink may still write while the world tears down.
    std::vector<nlohmann::json> trace;
    testsupport::TestWorld world;
    engine::Context* ctx = nullptr;
};

TEST_F(PlaneTest, OfflineSceneAimsTheFollowersAtThePlaneBeforeItsFirstFrame) {
    // Stored before the load, because the plane takes its volume while the scene starts. 0.25
    // differs from both fallbacks, 1 and 0, so the value can only have come from the store.
    engine::PlayerPrefs::SetFloat("Volume", 0.25f);
    Load("MainScene_Offline", Scene());
    ctx->StepFrame();
    engine::Transform* plane = &ThePlane().transform();
    EXPECT_EQ(FogTarget(), plane);
    EXPECT_EQ(game::MiniMapCamera::Instance()->target.Get(), plane);
    EXPECT_EQ(game::PlayerConvas::Instance()->target.Get(), plane);
    EXPECT_EQ(game::PlayerCamera::Instance()->target.Get(), nullptr)
        << "the scene camera is the controller's";
    EXPECT_FLOAT_EQ(Volume(), 0.25f);

    std::vector<std::string> aimed;
    for (auto& e : Events("camera_target"))
        if (e["target"] == "Plane") aimed.push_back(e["camera"]);
    // Sorted because the order in which the followers report their target does not matter, only
    // that these three do so once each.
    std::sort(aimed.begin(), aimed.end());
    EXPECT_EQ(aimed, (std::vector<std::string>{"fog", "marker", "minimap"}));

    // The followers follow: the fog 1050 below, the minimap 250 up, the marker on the plane.
    plane->SetPosition({100, 900, 40});
    ctx->StepFrame();
    // The fog ends up at 900 - 1050 = -150. One frame is enough for all three followers to reach
    // the moved plane.
    engine::Vector3 fog = game::WuXiaoControl::Instance()->transform().position();
    EXPECT_EQ(fog, (engine::Vector3{100, 900 - 1050, 40}));
    // The minimap's expected height is 250 itself, not 250 above the plane, which would be 1150.
    // Only x and z match the plane.
    EXPECT_EQ(game::MiniMapCamera::Instance()->transform().position(), (engine::Vector3{100, 250, 40}));
    EXPECT_EQ(game::PlayerConvas::Instance()->transform().position(), (engine::Vector3{100, 900, 40}));
}

TEST_F(PlaneTest, InitAimsEveryCameraPlacesThePlaneAndHandsOverTheLastJumpPoint) {
    // "Volume" never written: the load of the match scene gives 1, Init then 0.
    Load("MainScene", Scene());
    EXPECT_FLOAT_EQ(Volume(), 1.0f);
    // The flight line must be set before Init, which moves the plane to its left end and reports
    // both ends in the trace.
    ThePlane().SetFlyPointa({-3000, 800, 10}, {3000, 800, -10});
    ThePlane().Init();
    EXPECT_FLOAT_EQ(Volume(), 0.0f);
    EXPECT_EQ(ThePlane().transform().position(), (engine::Vector3{-3000, 800, 10}));
    engine::Transform* plane = &ThePlane().transform();
    EXPECT_EQ(game::PlayerCamera::Instance()->target.Get(), plane);
    EXPECT_EQ(game::MiniMapCamera::Instance()->target.Get(), plane);
    EXPECT_EQ(FogTarget(), plane);
    // Init hands the controller a transform, not a position, so the jump point moves along with
    // the plane.
    engine::Transform* jump = game::SrealControlSyem::Instance()->playerPos.Get();
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->parent()->gameObject().name(), "Body") << "the last PlayerCreatPos";

    auto init = Events("plane_init");
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0]["left"], nlohmann::json::array({-3000.0, 800.0, 10.0}));
    EXPECT_EQ(init[0]["right"], nlohmann::json::array({3000.0, 800.0, -10.0}));
    // World position of the Body child after the move: (-3000, 800, 10) plus (0, -8, 0) gives 792.
    // The plane's direct child would give height 794 and z -2, and a point read before the move
    // would still have x -300.
    EXPECT_EQ(init[0]["jumpPoint"], nlohmann::json::array({-3000.0, 792.0, 10.0}));

    // The scene camera's target is looked for in the trace only after a frame has run, unlike the
    // target field, which is already set when Init returns.
    ctx->StepFrame();
    bool scene = false;
    for (auto& e : Events("camera_target")) scene |= e["camera"] == "scene" && e["target"] == "Plane";
    EXPECT_TRUE(scene);
}

TEST_F(PlaneTest, FlightLineRefusesPointsThatAreNotFinite) {
    Load("MainScene", Scene());
    // A valid line with non-zero ends comes first, so that a refused call that still wrote one of
    // its zeros would show up.
    ThePlane().SetFlyPointa({1, 2, 3}, {4, 5, 6});
    // One bad coordinate in either end rejects the whole pair. Here NaN is in the left point, and
    // in the next call infinity is in the right one. The finite end must not be stored either.
    ThePlane().SetFlyPointa({NAN, 0, 0}, {0, 0, 0});
    ThePlane().SetFlyPointa({0, 0, 0}, {0, INFINITY, 0});
    EXPECT_EQ(ThePlane().left, (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(ThePlane().right, (engine::Vector3{4, 5, 6}));
}

TEST_F(PlaneTest, LobbyAndLoadingScenesRemoveACarriedPlane) {
    Load("WaitScene", Scene());
    // This scene has no objects of its own, so a plane found after it could only have been carried
    // over from the scene before. The frame that follows lets a pending destroy finish.
    Load("LoadingScene", R"({"objects": []})");
    ctx->StepFrame();
    EXPECT_EQ(Plane::Instance().Get(), nullptr);
}

TEST_F(PlaneTest, FogFollowerWithoutTargetStaysPut) {
    Load("MainScene", Scene());
    // The match controller would hand the plane to the follower (the plane's Init).
    game::SrealControlSyem::Instance()->SetEnabled(false);
    game::WuXiaoControl& fog = *game::WuXiaoControl::Instance().Get();
    EXPECT_FLOAT_EQ(fog.highOffset, 1050.0f);
    // A position away from the origin makes an unwanted move visible: treating a missing target as
    // the origin would put the fog at (0, -1050, 0).
    fog.transform().SetPosition({5, 6, 7});
    ctx->StepFrames(3);
    EXPECT_EQ(fog.transform().position(), (engine::Vector3{5, 6, 7}));
}

// The plane crosses the 100 m drop zone at 10 m a frame, from -300 to +300 along x, or back.
class DropZoneTest : public PlaneTest {
  protected:
    // Flies one pass on a freshly loaded scene, 61 frames from one end to the other, both
    // included. Steps of 10 are far shorter than the 100 wide zone, so the plane cannot jump over
    // it between two frames.
    void Fly(float from, float to, bool alreadyJumped) {
        Load("MainScene", Scene());
        // The line runs from -300 to 300 whichever way the plane is flown. A flight that starts at
        // 300 therefore leaves the zone on the side of the line's start, which the cases expect as
        // "near".
        ThePlane().SetFlyPointa({-300, 800, 0}, {300, 800, 0});
        game::SrealControlSyem::Instance()->isLeave = alreadyJumped;
        ctx->StepFrame();
        // Drops what the load and the first frame wrote, so the tests count only events of the
        // flight itself.
        trace.clear();
        float step = from < to ? 10.0f : -10.0f;
        for (float x = from; (step > 0 ? x <= to : x >= to); x += step) {
            ThePlane().transform().SetPosition({x, 800, 0});
            ctx->StepFrame();
        }
    }
};

TEST_F(DropZoneTest, EnteringOffersTheJumpAndTheFarSideForcesItOnce) {
    struct Case {
        const char* what;
        float from, to;
        bool alreadyJumped;
        const char* leaveSide;
        bool forced;
    };
    // A jump is forced only when both conditions hold: the plane leaves on the far side and the
    // player is still aboard. The second and third rows each take away one of them.
    const Case cases[] = {
        {"far-side exit, still aboard", -300, 300, false, "far", true},
        {"near-side exit", 300, -300, false, "near", false},
        {"far-side exit after jumping", -300, 300, true, "far", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fly(c.from, c.to, c.alreadyJumped);
        // Checked after the whole flight, so the permission to jump given on entry must outlast
        // leaving the zone, on either side.
        EXPECT_TRUE(game::SrealControlSyem::Instance()->canLeave);
        EXPECT_TRUE(testsupport::ObjectAt(*ctx, "Hud/Leave")->activeSelf()) << "the leave button was shown";
        auto zone = Events("drop_zone");
        // Exactly one enter and one leave: the frames spent inside the zone must not add events.
        ASSERT_EQ(zone.size(), 2u);
        EXPECT_EQ(zone[0]["event"], "enter");
        EXPECT_FALSE(zone[0]["forcedJump"].get<bool>());
        EXPECT_EQ(zone[1]["event"], "leave");
        EXPECT_EQ(zone[1]["side"], c.leaveSide);
        EXPECT_EQ(zone[1]["forcedJump"].get<bool>(), c.forced);
        // The forced jump goes to the controller (which here has no character to create).
        bool asked = false;
        for (auto& line : ctx->Log().Captured()) asked |= line.text.find("GiveUptm") != std::string::npos;
        EXPECT_EQ(asked, c.forced);
        // All cases share one context and its log, so a forced jump from the first case would
        // otherwise be found again in the next ones.
        ctx->Log().ClearCaptured();
    }
}

// A client that joins after the plane was made gets the buffered flight line, and Init then puts
// its copy of the plane at the start of that line.
class PlaneOnlineTest : public matchtest::OnlineMatchFixture {};

TEST_F(PlaneOnlineTest, LateJoinerGetsTheFlightLineAndInitPlacesThePlane) {
    EnterAll(2);
    // A fatal failure inside a helper ends only that helper. Without this check the test would go
    // on with clients that never entered.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StepUntil([&] { return !Events(0, "plane_create").empty(); }, 35 * 30));
    // The countdown has closed the room; hold the master's controller and reopen it.
    Controller(0)->SetEnabled(false);
    In(0, [&] { return Session(0).SetRoomOpen(true); });
    Step(3);
    size_t late = AddClient();
    Enter(late, false);
    ASSERT_FALSE(HasFatalFailure());
    Step(3);
    ASSERT_EQ(PlaneCount(late), 1u);
    In(late, [&] {
        Plane& plane = *Plane::Instance().Get();
        // The line has already arrived at this point, but receiving it does not move the plane.
        // Only Init does.
        EXPECT_NE(plane.transform().position(), plane.left) << "stands where it was created until Init";
        plane.Init();
        EXPECT_EQ(plane.transform().position(), plane.left);
        // Rules out a line that was never received and still has two equal default ends, which
        // would let the check before it pass for nothing.
        EXPECT_NE(plane.left, plane.right);
        return 0;
    });
    auto created = Events(0, "plane_create");
    auto init = Events(late, "plane_init");
    ASSERT_EQ(init.size(), 1u);
    // Compares the line the first client wrote when it created the plane with the one the late
    // client used in Init, so both ends must have crossed the network unchanged.
    EXPECT_EQ(init[0]["left"], created.front()["left"]);
    EXPECT_EQ(init[0]["right"], created.front()["right"]);
}

}  // namespace
