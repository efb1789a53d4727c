// Cars, bikes and horses off line: the angle clamp, damage and the explosion ending the ride,
// the run-over threshold, the horse's input rules and hoof sounds, the registry names, and the
// poison circle reaching a rider through its vehicle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "game/GameTypes.h"
#include "game/character/CharacterControl.h"
#include "game/character/PhotonCharacterView.h"
#include "game/character/glider/TransportationManager.h"
#include "game/character/vehicles/BikeControl.h"
#include "game/character/vehicles/CarControll.h"
#include "game/character/vehicles/HorseControl.h"
#include "game/character/vehicles/TransportationBase.h"
#include "game/flow/circle/DuQuanTrigger.h"
#include "game/opponents/AIMotor.h"
#include "tests/support/SceneHelpers.h"
#include "tests/support/TestWorld.h"

namespace {

using game::TransportationBase;

TEST(TransportationBase, ClampAngleTable) {
    struct Row {
        float angle, min, max, out;
    };
    for (const Row& r : {Row{40, -25, 25, 25}, Row{350, -15, 15, 350}, Row{300, -25, 25, 335},
                         Row{120, -25, 25, 25}, Row{10, -25, 25, 10}, Row{-30, -25, 25, 335}})
        EXPECT_NEAR(TransportationBase::ClampAngle(r.angle, r.min, r.max), r.out, 1e-3) << r.angle;
}

class VehicleWorld : public ::testing::Test {
  protected:
    VehicleWorld() {
        engine::ContextScope scope(ctx);
        ctx.Log().SetCapture(true);
        ctx.CreateGameObject("Registry").AddComponent<game::TransportationManager>();
        engine::GameObject& ground = ctx.CreateGameObject("Ground");
        ground.SetLayer(15);
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().size = {400, 1, 400};
    }
    // An offline character: its own copy (no room), with view, body and animator.
    game::CharacterControl& Rider(const std::string& name) {
        engine::GameObject& go = ctx.CreateGameObject(name);
        go.SetTag("Player");
        go.AddComponent<engine::CharacterController>();
        go.AddComponent<game::PhotonCharacterView>();
        auto& c = go.AddComponent<game::CharacterControl>();
        c.playerName = name;
        return c;
    }
    engine::GameObject* Spawn(const std::string& path, engine::Vector3 at) {
        engine::ContextScope scope(ctx);
        return ctx.Instantiate(path, at);
    }
    testsupport::TestWorld world{game::RegisterGameTypes, testsupport::LoadContentOrEmpty(BR_CONTENT_DIR)};
    engine::Context& ctx = world.AddContext();
};

TEST_F(VehicleWorld, MembersRegisterUnderTheirKindAndViewId) {
    engine::GameObject* car = Spawn("CarPrefabs/Car0", {0, 0, 0});
    engine::GameObject* bike = Spawn("CarPrefabs/Bike0", {10, 0, 0});
    engine::GameObject* horse = Spawn("CarPrefabs/Horse0", {20, 0, 0});
    ASSERT_TRUE(car && bike && horse);
    world.Step();
    auto* registry = game::TransportationManager::_Instance().Get();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->carList.size(), 1u);
    EXPECT_EQ(registry->bikeList.size(), 1u);
    EXPECT_EQ(registry->horseList.size(), 1u);
    EXPECT_EQ(car->name(), "Car0");  // view id 0 off line
    EXPECT_EQ(bike->name(), "bike0");
    EXPECT_EQ(horse->name(), "horse0");
    EXPECT_EQ(car->GetComponent<game::CarControll>()->HP, 300);
    ctx.Destroy(*car);
    world.Step();
    EXPECT_TRUE(registry->carList.empty());
}

TEST_F(VehicleWorld, ASecondRiderIsRefusedAndTheRequesterKeepsNothing) {
    engine::GameObject* bike = Spawn("CarPrefabs/Bike0", {0, 0, 0});
    world.Step();
    auto& a = Rider("A");
    auto& b = Rider("B");
    world.Step();
    a.OnBikeAction(bike->name());
    EXPECT_EQ(bike->GetComponent<game::BikeControl>()->m_Player.Get(), &a);
    b.OnBikeAction(bike->name());
    EXPECT_EQ(bike->GetComponent<game::BikeControl>()->m_Player.Get(), &a);
    EXPECT_FALSE(b.currBike);
    EXPECT_FALSE(b.curBikeControl);
    EXPECT_FALSE(b._getOnBike);

    engine::GameObject* car = Spawn("CarPrefabs/Car0", {20, 0, 0});
    world.Step();
    b.InCarAction("NoSuchCar");
    EXPECT_FALSE(b.currCar);
    a.InCarAction(car->name());  // from the bike: a car door changes nothing
    EXPECT_FALSE(car->GetComponent<game::CarControll>()->drived);
    EXPECT_FALSE(a.currCar);
    b.InCarAction(car->name());
    EXPECT_EQ(car->GetComponent<game::CarControll>()->m_Player.Get(), &b);
    auto& c = Rider("C");
    world.Step();
    c.InCarAction(car->name());
    EXPECT_EQ(car->GetComponent<game::CarControll>()->m_Player.Get(), &b);
    EXPECT_FALSE(c.currCar);
    EXPECT_FALSE(c.curCarControl);

    // A horse: C mounts it, D is refused and keeps no horse; from horseback C's car door
    // changes nothing.
    engine::GameObject* horse = Spawn("CarPrefabs/Horse0", {40, 0, 0});
    auto& d = Rider("D");
    world.Step();
    c.OnHorseAction(horse->name());
    auto* horseControl = horse->GetComponent<game::HorseControl>();
    EXPECT_EQ(horseControl->_charCon.Get(), &c);
    d.OnHorseAction(horse->name());
    EXPECT_EQ(horseControl->_charCon.Get(), &c);
    EXPECT_FALSE(d.currentHorse);
    EXPECT_FALSE(d._getOnHorse);
    engine::GameObject* car2 = Spawn("CarPrefabs/Car0", {60, 0, 0});
    world.Step();
    c.InCarAction(car2->name());
    EXPECT_FALSE(car2->GetComponent<game::CarControll>()->m_Player);
    EXPECT_FALSE(c.currCar);
}

TEST_F(VehicleWorld, DamageAndTheExplosionEndTheRideOnce) {
    engine::GameObject* bike = Spawn("CarPrefabs/Bike0", {0, 0, 0});
    world.Step();
    auto& a = Rider("A");
    world.Step();
    a.OnBikeAction(bike->name());
    auto* control = bike->GetComponent<game::BikeControl>();
    control->TakeDamage(60);
    EXPECT_FLOAT_EQ(control->HP, 40);
    control->TakeDamage(std::nanf(""));
    control->TakeDamage(-5);
    EXPECT_FLOAT_EQ(control->HP, 40);
    engine::Ref<engine::GameObject> ref(bike);
    control->TakeDamage(50);
    EXPECT_TRUE(control->Exploded());
    EXPECT_FALSE(a._getOnBike);
    EXPECT_FALSE(a.currBike);
    EXPECT_EQ(a.transform().parent(), nullptr);
    control->Explosion();  // a second arrival does nothing more
    world.Step();
    EXPECT_FALSE(ref);
}

TEST_F(VehicleWorld, RunOverNeedsMoreThanTwoThirdsOfTopSpeed) {
    engine::GameObject* car = Spawn("CarPrefabs/Car0", {0, 0, 0});
    world.Step();
    auto& a = Rider("A");
    world.Step();
    a.InCarAction(car->name());
    auto* control = car->GetComponent<game::CarControll>();
    engine::GameObject& bot = ctx.CreateGameObject("Bot");
    bot.SetTag("Enemy");
    auto& motor = bot.AddComponent<game::AIMotor>();
    motor.HP = 2000;
    engine::Collision hit;
    hit.gameObject = engine::Ref<engine::GameObject>(&bot);
    control->realSpeed = control->moveSpeed * 0.66f;
    control->OnCollisionEnter(hit);
    EXPECT_EQ(motor.HP, 2000);
    control->realSpeed = control->moveSpeed * 0.67f;
    control->OnCollisionEnter(hit);
    EXPECT_EQ(motor.HP, 1000);
}

TEST_F(VehicleWorld, HorseInputRules) {
    engine::GameObject* horseObject = Spawn("CarPrefabs/Horse0", {0, 0.1f, 0});
    world.Step(3);
    auto* horse = horseObject->GetComponent<game::HorseControl>();
    auto& a = Rider("A");
    a.transform().SetPosition({50, 0, 50});  // out of the horse's way
    world.Step();
    horse->canControll = true;
    horse->_charCon = engine::Ref<game::CharacterControl>(&a);
    auto& script = ctx.GetSystem<engine::InputSystem>().Script();
    const float dt = 1.0f / 30.0f;

    // "Run" with no throttle: full animation speed, 12 this frame, 20 from the next.
    script.Press("Run");
    world.Step();
    engine::Vector3 p0 = horseObject->transform().position();
    world.Step();
    float moved = std::hypot(horseObject->transform().position().x - p0.x,
                             horseObject->transform().position().z - p0.z);
    EXPECT_NEAR(moved, 20 * dt, 0.05f);
    EXPECT_FLOAT_EQ(horse->_speed, 1);
    script.Release("Run");
    world.Step();

    // Reverse at half the walking speed.
    script.SetAxis("Vertical", -1);
    world.Step();
    p0 = horseObject->transform().position();
    world.Step();
    moved = std::hypot(horseObject->transform().position().x - p0.x,
                       horseObject->transform().position().z - p0.z);
    EXPECT_NEAR(moved, 6 * dt, 0.05f);
    script.SetAxis("Vertical", 0);

    // Steering eases by at most 0.12 a frame.
    script.SetAxis("TouchHorizontal", 1);
    world.Step();
    EXPECT_NEAR(horse->horizontal, 0.12f, 1e-4);
    world.Step();
    EXPECT_NEAR(horse->horizontal, 0.24f, 1e-4);
}

TEST_F(VehicleWorld, AFreeHorseFallsOnlyEveryThirtiethFrameAndLandsWithoutCarryingTheFall) {
    engine::GameObject* horseObject = Spawn("CarPrefabs/Horse0", {0, 50, 0});
    world.Step();
    auto* horse = horseObject->GetComponent<game::HorseControl>();
    int changes = 0;
    float last = horseObject->transform().position().y;
    // Three fall steps in 90 frames; the first starts from rest, so the horse moves twice.
    for (int i = 0; i < 90; ++i) {
        world.Step();
        float y = horseObject->transform().position().y;
        if (y != last) ++changes;
        last = y;
    }
    EXPECT_EQ(changes, 2);
    horse->canControll = true;  // ridden by no local player: every frame now
    world.Step(30 * 20);
    EXPECT_LT(horseObject->transform().position().y, 1.0f);
    EXPECT_GT(horse->moveDirection.y, -1.0f);  // restarted at the landing, not -200
}

TEST_F(VehicleWorld, GallopNeverRepeatsTheClipJustPlayed) {
    engine::GameObject* horseObject = Spawn("CarPrefabs/Horse0", {0, 0, 0});
    world.Step();
    auto* horse = horseObject->GetComponent<game::HorseControl>();
    horse->_walkSpeed = 20;
    std::string last;
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        horse->Gallop();
        std::string now = horse->m_AudioSource->clip.name;
        EXPECT_NE(now, last);
        seen.insert(now);
        last = now;
    }
    EXPECT_EQ(seen.size(), 3u);
    horse->gallopSounds.clear();
    horse->Gallop();  // nothing to play, no crash
}

// A rider's own collider is off or left behind while it rides: the circle tells it safe or
// poisoned when its car, bike or horse crosses the edge, and a riderless vehicle tells no one.
TEST_F(VehicleWorld, TheCircleReachesARiderThroughItsVehicle) {
    engine::ContextScope scope(ctx);
    engine::GameObject& circle = ctx.CreateGameObject("DuQuan");
    auto& volume = circle.AddComponent<engine::CapsuleCollider>();
    volume.isTrigger = true;
    volume.radius = 50;
    volume.height = 1000;
    circle.AddComponent<game::DuQuanTrigger>().damage = 2;
    auto& bystander = Rider("Bystander");
    bystander.transform().SetPosition({0, 0, -30});
    world.Step(2);
    int riders = 0;
    for (const char* path : {"CarPrefabs/Car0", "CarPrefabs/Bike0", "CarPrefabs/Horse0"}) {
        SCOPED_TRACE(path);
        engine::GameObject* vehicle = Spawn(path, {0, 1, 10});
        auto& rider = Rider("Rider" + std::to_string(riders++));
        rider.transform().SetPosition({0, 0, 20});
        world.Step(2);
        if (vehicle->GetComponent<game::CarControll>())
            rider.InCarAction(vehicle->name());
        else if (vehicle->GetComponent<game::BikeControl>())
            rider.OnBikeAction(vehicle->name());
        else
            rider.OnHorseAction(vehicle->name());
        world.Step(2);
        ASSERT_TRUE(vehicle->GetComponent<TransportationBase>()
                        ? vehicle->GetComponent<TransportationBase>()->m_Player.Get() == &rider
                        : vehicle->GetComponent<game::HorseControl>()->_charCon.Get() == &rider);
        const float bystanderTimer = bystander.posionTimer;

        vehicle->transform().SetPosition({150, 1, 10});
        world.Step(2);
        EXPECT_LE(rider.posionTimer, 1.0f) << "poisoned as the vehicle leaves";
        vehicle->transform().SetPosition({0, 1, 10});
        world.Step(2);
        EXPECT_GT(rider.posionTimer, 1.0f) << "safe as it comes back";
        EXPECT_EQ(bystander.posionTimer, bystanderTimer);
        ctx.Destroy(*vehicle);
        world.Step();
    }
    // With no rider, a vehicle's crossing changes nobody.
    engine::GameObject* empty = Spawn("CarPrefabs/Car0", {0, 1, 10});
    world.Step(2);
    const float before = bystander.posionTimer;
    empty->transform().SetPosition({150, 1, 10});
    world.Step(2);
    EXPECT_EQ(bystander.posionTimer, before);
}

// Full throttle with the nose held up at the steepest pitch the steering allows, on flat ground
// and against a wall: the push must not lift the vehicle (its upward part at that pitch is
// larger than gravity). On open ground it still drives forward.
TEST_F(VehicleWorld, FullThrottleNoseUpNeverLiftsTheVehicle) {
    struct Row {
        const char* path;
        bool wall;
    };
    float x = 0;
    for (const Row& r : {Row{"CarPrefabs/Bike0", false}, Row{"CarPrefabs/Bike0", true},
                         Row{"CarPrefabs/Car0", false}, Row{"CarPrefabs/Car0", true}}) {
        SCOPED_TRACE(std::string(r.path) + (r.wall ? " into a wall" : " on flat ground"));
        x += 40;
        engine::GameObject* vehicle = Spawn(r.path, {x, 0.1f, 0});
        ASSERT_TRUE(vehicle);
        if (r.wall) {
            engine::ContextScope scope(ctx);
            engine::GameObject& wall = ctx.CreateGameObject("Wall");
            wall.SetLayer(15);
            wall.transform().SetPosition({x, 5, 6});
            wall.AddComponent<engine::BoxCollider>().size = {20, 10, 1};
        }
        auto& rider = Rider(std::string("R") + (r.wall ? "w" : "f") + r.path);
        world.Step();
        auto* control = vehicle->GetComponent<TransportationBase>();
        ASSERT_TRUE(control);
        if (auto* bike = vehicle->GetComponent<game::BikeControl>())
            bike->GetOnBike(rider);
        else
            vehicle->GetComponent<game::CarControll>()->GetInCar(rider);
        ASSERT_TRUE(control->m_Rigidbody && !control->m_Rigidbody->isKinematic);
        auto* car = vehicle->GetComponent<game::CarControll>();
        if (car) car->getInCarComplete = true;
        float topY = -1e9f;
        for (int i = 0; i < 300; ++i) {
            // What the steering does each frame: pitch clamped at 25 degrees nose up, level heading.
            vehicle->transform().SetRotation(engine::Quaternion::Euler({-25, 0, 0}));
            ASSERT_GT(vehicle->transform().forward().y, 0.4f);
            control->realSpeed = control->moveSpeed;
            world.Step();
            topY = std::max(topY, vehicle->transform().position().y);
        }
        EXPECT_LT(topY, 2.0f);  // resting on a corner at that pitch lifts the origin about 1 m
        float travelled = vehicle->transform().position().z;
        if (r.wall)
            EXPECT_LT(travelled, 6.0f);
        else
            EXPECT_GT(travelled, 10.0f);
    }
}

// The push without its upward part still takes a bike up a 15-degree ramp.
TEST_F(VehicleWorld, FullThrottleClimbsARamp) {
    engine::GameObject* bike = Spawn("CarPrefabs/Bike0", {-60, 0.1f, 0});
    {
        engine::ContextScope scope(ctx);
        engine::GameObject& ramp = ctx.CreateGameObject("Ramp");
        ramp.SetLayer(15);
        ramp.transform().SetPosition({-60, 0, 30});
        ramp.transform().SetRotation(engine::Quaternion::Euler({-15, 0, 0}));
        ramp.AddComponent<engine::BoxCollider>().size = {20, 1, 60};
    }
    auto& rider = Rider("Climber");
    world.Step();
    auto* control = bike->GetComponent<game::BikeControl>();
    control->GetOnBike(rider);
    float topY = -1e9f;
    for (int i = 0; i < 150; ++i) {
        bike->transform().SetRotation(engine::Quaternion::Euler({-15, 0, 0}));
        control->realSpeed = control->moveSpeed;
        world.Step();
        topY = std::max(topY, bike->transform().position().y);
    }
    // Up to the ramp's top edge (about 7.8 m high), and no higher than a jump off it.
    EXPECT_GT(topY, 6.0f);
    EXPECT_LT(topY, 20.0f);
}

}  // namespace
