// The world props: the door's sound guard, distance-switched models, hedges and loose props,
// the building LOD wait, and glass panes.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/ObjectPath.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Renderer.h"
#include "game/GameTypes.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/flow/props/BuildingLODControl.h"
#include "game/flow/props/DoorController.h"
#include "game/flow/props/LODcontrol.h"
#include "game/flow/props/collidePhysics.h"
#include "game/flow/props/glassBreaker.h"
#include "tests/support/TestWorld.h"

namespace {

class PropsTest : public ::testing::Test {
  protected:
    // The world is declared further down but is already built when this body runs, as members are
    // constructed first. The template registered here is what the hedge and the glass pane put in
    // their place when they break.
    PropsTest() { world.Content().AddTemplate("Props/Broken", {{"object", {{"name", "Broken"}}}}); }
    engine::GameObject& Make(const std::string& name) { return ctx.CreateGameObject(name); }
    testsupport::TestWorld world{game::RegisterGameTypes};
    engine::Context& ctx = world.AddContext();
};

TEST_F(PropsTest, ASecondDoorSoundWhileItPlaysDoesNothing) {
    engine::GameObject& door = Make("Door");
    auto& source = door.AddComponent<engine::AudioSource>();
    auto& controller = door.AddComponent<game::DoorController>();
    controller.doorBreak = engine::AudioClip{"DoorBreak", 1.0f};
    world.Step();
    EXPECT_TRUE(controller.closedDoor);
    controller.breakDoorForward = true;
    controller.closedDoor = false;
    controller.DoorSound();
    world.Step();
    ASSERT_TRUE(source.isPlaying());
    // Swapping the clip by hand serves as a marker, since isPlaying alone could not show whether
    // the second call did anything.
    source.clip = engine::AudioClip{"Other", 5.0f};  // a second call would put doorBreak back
    controller.DoorSound();
    EXPECT_EQ(source.clip.name, "Other");
    // At 30 steps a second, 40 steps are about 1.3 seconds, enough for the one-second door clip.
    // The five-second clip assigned meanwhile would need 150, so the playing time follows the clip
    // that was started.
    world.Step(40);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(PropsTest, DistanceSwitchedModelsShowOneAtATime) {
    engine::GameObject& cam = Make("Cam");
    auto& camera = cam.AddComponent<engine::Camera>();
    engine::GameObject& holder = Make("Lod");
    std::vector<engine::GameObject*> models;
    auto& lod = holder.AddComponent<game::LODcontrol>();
    // Two limits divide three models: below 50 shows the first, from 50 the second, and past 150
    // the third. The count of models must be one more than the count of limits.
    lod.distRanges = {50, 150};
    for (int i = 0; i < 3; ++i) {
        models.push_back(&ctx.CreateGameObject("Model" + std::to_string(i), &holder.transform()));
        lod.lodModels.emplace_back(models.back());
    }
    lod.playerCam = engine::Ref<engine::Camera>(&camera);
    // -2 means no level has been chosen yet. It differs from every index, so the first step has to
    // switch the models even when level 0 is due.
    EXPECT_EQ(lod.current, -2);
    struct Row {
        float distance;
        int level;
    };
    // The camera moves out and back in, so switching is tested in both directions. The row at
    // exactly 50 shows that a limit belongs to the farther level.
    for (const Row& row : {Row{10, 0}, Row{100, 1}, Row{200, 2}, Row{50, 1}, Row{10, 0}}) {
        cam.transform().SetPosition({row.distance, 0, 0});
        world.Step();
        EXPECT_EQ(lod.current, row.level) << row.distance;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(models[i]->activeSelf(), i == row.level) << row.distance;
    }
}

TEST_F(PropsTest, LodWithBadSceneDataStaysOff) {
    engine::GameObject& holder = Make("Lod");
    auto& lod = holder.AddComponent<game::LODcontrol>();
    lod.distRanges = {50, 150};
    lod.lodModels.emplace_back(&ctx.CreateGameObject("OnlyOne", &holder.transform()));
    ctx.Log().SetCapture(true);
    world.Step(2);
    // Two limits need three models, but there is only one here and no camera is set, so the
    // component must never choose a level.
    EXPECT_EQ(lod.current, -2);
}

TEST_F(PropsTest, PropsReactOnceAboveSpeedOne) {
    engine::GameObject& prop = Make("Crate");
    auto& physicsProp = prop.AddComponent<game::collidePhysics>();
    world.Step();
    engine::Collision hit;
    // The limit itself does not count: a speed of exactly 1 is ignored and 1.01 triggers the
    // reaction. The body is added only then, so an untouched prop has none.
    hit.relativeVelocity = {1.0f, 0, 0};
    physicsProp.OnCollisionEnter(hit);
    EXPECT_FALSE(physicsProp.collided);
    EXPECT_EQ(prop.GetComponent<engine::Rigidbody>(), nullptr);
    hit.relativeVelocity = {1.01f, 0, 0};
    physicsProp.OnCollisionEnter(hit);
    EXPECT_TRUE(physicsProp.collided);
    EXPECT_NE(prop.GetComponent<engine::Rigidbody>(), nullptr);
    // The collided flag has to stop this second hit, or the prop would end up with two rigid
    // bodies.
    physicsProp.OnCollisionEnter(hit);
    EXPECT_EQ(prop.GetComponents<engine::Rigidbody>().size(), 1u);

    engine::GameObject& hedge = Make("Hedge");
    auto& hedgeProp = hedge.AddComponent<game::collidePhysics>();
    hedgeProp.thisIsHedgeHigh = true;
    hedgeProp.HedgeHighpBrokPref = engine::Template{"Props/Broken"};
    world.Step();
    // The hit still carries the speed of 1.01 from above. A hedge does not get a body like the
    // crate: it is destroyed and the broken template takes its place.
    hedgeProp.OnCollisionEnter(hit);
    EXPECT_TRUE(hedge.IsDestroyPending());
    world.Step();
    EXPECT_NE(engine::FindObjectAtPath(ctx, "Broken"), nullptr);
}

TEST_F(PropsTest, BuildingGroupWaitsForTheParachuteLanding) {
    engine::GameObject& controllerObject = Make("Controller");
    auto& controller = controllerObject.AddComponent<game::SingledModeContraled>();
    engine::GameObject& building = Make("Building");
    auto& group = building.AddComponent<engine::LODGroup>();
    building.AddComponent<game::BuildingLODControl>();
    world.Step(3);
    EXPECT_FALSE(group.enabled());  // still aboard
    controller.playerParachuteEvent.Raise();
    // No step lies between raising the event and this check, so the group must be switched on
    // inside Raise itself.
    EXPECT_TRUE(group.enabled());
}

TEST_F(PropsTest, APaneBreaksOnceAndGoesTenSecondsLater) {
    engine::GameObject& pane = Make("Pane");
    auto& mesh = pane.AddComponent<engine::MeshRenderer>();
    auto& box = pane.AddComponent<engine::BoxCollider>();
    auto& glass = pane.AddComponent<game::glassBreaker>();
    glass.brokenGlass = engine::Template{"Props/Broken"};
    glass.breakSounds = {engine::AudioClip{"Glass0", 0.5f}, engine::AudioClip{"Glass1", 0.5f}};
    world.Step();
    glass.BreakerGlass();
    // The second call must change nothing. The checks below would otherwise find two broken panes
    // as children and two audio sources.
    glass.BreakerGlass();
    EXPECT_FALSE(mesh.enabled());
    EXPECT_FALSE(box.enabled());
    EXPECT_EQ(pane.transform().children().size(), 1u);
    EXPECT_EQ(pane.GetComponents<engine::AudioSource>().size(), 1u);
    world.Step(9 * 30);
    EXPECT_FALSE(pane.IsDestroyPending());
    // The pane is gone after the next steps, so its plain reference must not be used any more.
    // This one can still be asked and then reads false.
    engine::Ref<engine::GameObject> ref(&pane);
    // 270 steps have passed and 31 more make 301, just over the 300 steps that ten seconds take.
    world.Step(31);
    EXPECT_FALSE(ref);
}

}  // namespace
