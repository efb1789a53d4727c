// Cars, bikes and horses in one room of two or three clients on the in-process hub, each
// client standing its own shipped character in a small match scene: who may move a room-owned
// vehicle or horse (only the client of its rider, with sane values), what an explosion does on
// every copy at once, and the knock-down with its get-up seen from the other copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/CharacterController.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/GameTypes.h"
#include "game/character/CharacterControl.h"
#include "game/character/PhotonCharacterView.h"
#include "game/character/glider/TransportationManager.h"
#include "game/character/vehicles/BikeControl.h"
#include "game/character/vehicles/CarControll.h"
#include "game/character/vehicles/HorseControl.h"
#include "game/character/vehicles/PhotonHorseView.h"
#include "game/character/vehicles/PhotonTransportationView.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "net/NetworkService.h"
#include "net/NetworkView.h"
#include "net/RoomHub.h"
#include "tests/support/HubFixture.h"
#include "tests/support/RoomSceneDriver.h"
#include "tests/support/SceneHelpers.h"

namespace vehiclestest {
namespace {

using game::CharacterControl;
using game::PhotonCharacterView;
using game::TransportationBase;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A match scene of the tests' own: flat ground (200 m square, top at 0), the HUD, a camera,
// the vehicle registry and a running match controller (damage counts outside the waiting room).
constexpr const char* kScene = R"({"objects": [
  {"template": "UI/GameOnThePadPanel"},
  {"name": "Ground", "layer": 15, "tag": "Environment", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
  {"name": "PlayerCamera", "tag": "MainCamera", "position": [0, 3, -8],
   "components": [{"type": "Camera"}, {"type": "PlayerCamera"}]},
  {"name": "Transportation", "components": [{"type": "TransportationManager"}]},
  {"name": "GameControl", "components": [{"type": "NetworkView", "viewID": 2},
    {"type": "SrealControlSyem", "isWait": false}]}]})";

class VehiclesOnlineTest : public testsupport::HubFixture {
  protected:
    VehiclesOnlineTest() : HubFixture(9) {
        game::RegisterGameTypes(registry);
        testsupport::RegisterRoomSceneDriver(registry);
        content = testsupport::LoadContentOrEmpty(BR_CONTENT_DIR);
        content->AddScene("VehiclesTestLobby", nlohmann::json::parse(R"({"objects": [
              {"name": "Driver", "components": [{"type": "RoomSceneDriver", "scene": "VehiclesTestScene"}]}]})"),
                          false);
        content->AddScene("VehiclesTestScene", nlohmann::json::parse(kScene), false);
    }
    void TearDown() override {
        if (HasFailure()) room.PrintWarnings(40);
        clients.clear();
    }

    game::SrealControlSyem* Controller(size_t i) {
        return In(i, [] { return game::SrealControlSyem::Instance().Get(); });
    }

    // n clients (players P0, P1, ...) in one room, client 0 the master, each with its own
    // character standing on the ground 6 m from the next.
    void EnterNamed(size_t n) {
        for (size_t i = 0; i < n; ++i) {
            testsupport::HubClients::Options how;
            how.captureLog = true;
            how.beforeService = [i](engine::Context&) {
                engine::PlayerPrefs::SetString(game::PrefKeys::PlayerName, "P" + std::to_string(i));
            };
            room.Add(70 + i, "VehiclesTestLobby", how);
        }
        for (size_t i = 0; i < n; ++i) {
            ASSERT_TRUE(
                ConnectAndJoin(i, "vehicles-test", "V", i == 0, net::RoomOptions{100, true, true}, 60));
            ASSERT_TRUE(StepUntil([&] { return Ctx(i).ActiveScene().name == "VehiclesTestScene"; }, 60));
        }
        Step(3);
        for (size_t i = 0; i < n; ++i)
            In(i, [&] {
                return Service(i).Instantiate("PlayerPrefab/Player" + std::to_string(i),
                                              {6.0f * static_cast<float>(i), 0.1f, 0},
                                              engine::Quaternion::identity());
            });
        ASSERT_TRUE(StepUntil(
            [&] {
                for (size_t i = 0; i < n; ++i)
                    if (In(i, [&] { return Ctx(i).FindObjectsOfType<CharacterControl>(true).size(); }) != n)
                        return false;
                return true;
            },
            60));
        Step(2 * 30);  // every drop landed
    }

    // The object of client i whose network view is `view`, or null.
    engine::GameObject* Copy(size_t i, int view) {
        return In(i, [&]() -> engine::GameObject* {
            for (auto* v : Ctx(i).FindObjectsOfType<net::NetworkView>(true))
                if (v->ViewId() == view && !v->gameObject().IsDestroyPending()) return &v->gameObject();
            return nullptr;
        });
    }
    template <class T>
    T* CopyOf(size_t i, int view) {
        engine::GameObject* go = Copy(i, view);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // The view id of client i's own character.
    int OwnView(size_t i) {
        return In(i, [&] {
            for (auto* c : Ctx(i).FindObjectsOfType<CharacterControl>(true))
                if (c->IsLocalCopy()) return c->GetComponent<net::NetworkView>()->ViewId();
            return 0;
        });
    }
    // A room object made by the master, once every client has its copy (its view id).
    int SpawnRoomObject(const std::string& path, engine::Vector3 at) {
        int view = In(0, [&] {
            engine::GameObject* go =
                Service(0).InstantiateRoomObject(path, at, engine::Quaternion::identity());
            return go ? go->GetComponent<net::NetworkView>()->ViewId() : 0;
        });
        EXPECT_NE(view, 0);
        EXPECT_TRUE(StepUntil(
            [&] {
                for (size_t i = 0; i < clients.size(); ++i)
                    if (!Copy(i, view)) return false;
                return true;
            },
            30));
        Step(2);  // every copy registered under its name
        return view;
    }
    // Client `from` calls `method` on its copy of the object of `view`.
    template <class C, class... P, class... A>
    void CallFrom(size_t from, int view, void (C::*method)(P...), A... args) {
        C* target = CopyOf<C>(from, view);
        ASSERT_NE(target, nullptr);
        In(from, [&] {
            return Service(from).CallRPC(*target->template GetComponent<net::NetworkView>(), method,
                                         net::RemoteTarget::All, args...);
        });
    }
    engine::Vector3 PosOn(size_t i, int view) { return Copy(i, view)->transform().position(); }
    size_t Warnings(size_t i, const std::string& part) {
        size_t n = 0;
        for (auto& line : Ctx(i).Log().Captured())
            if (line.level >= engine::LogLevel::Warning && line.text.find(part) != std::string::npos) ++n;
        return n;
    }
    size_t Sent(size_t i, const std::string& method) {
        size_t n = 0;
        for (auto& e : Events(i, "rpc_send")) n += e["method"] == method;
        return n;
    }
    engine::ScriptedInput& Input(size_t i) { return Ctx(i).GetSystem<engine::InputSystem>().Script(); }
    // A point `ahead` metres in front of `owner`'s own character, half a metre up.
    engine::Vector3 Beside(size_t owner, float ahead) {
        CharacterControl* c = CopyOf<CharacterControl>(owner, OwnView(owner));
        return c->transform().position() + c->transform().forward() * ahead + engine::Vector3{0, 0.5f, 0};
    }
};

// B (client 1) rides a car owned by the room (master A): A and C follow B's poses, and nothing
// else moves it — C's calls, B's insane values, B's calls before boarding, C's joystick.
TEST_F(VehiclesOnlineTest, OnlyTheRidersClientMovesARoomCar) {
    EnterNamed(3);
    ASSERT_FALSE(HasFatalFailure());
    const int b = OwnView(1);
    const int car = SpawnRoomObject("CarPrefabs/Car0", Beside(1, 4));
    ASSERT_FALSE(HasFatalFailure());
    const engine::Quaternion rot = engine::Quaternion::Euler({0, 90, 0});
    using V = game::PhotonTransportationView;

    // No rider yet: B's pose is dropped everywhere.
    const engine::Vector3 parked = PosOn(0, car);
    CallFrom(1, car, &V::UpdatePos, engine::Vector3{-20, 2, 20}, rot);
    Step(3);
    for (size_t i : {0u, 2u}) EXPECT_LT(engine::Vector3::Distance(PosOn(i, car), parked), 1.0f) << i;
    EXPECT_GE(Warnings(0, "no rider"), 1u);

    // C cannot board B's character: the call is B's client's alone.
    const std::string carName = Copy(0, car)->name();
    CallFrom(2, b, &PhotonCharacterView::SetCurrCar, carName);
    Step(3);
    for (size_t i : {0u, 1u}) EXPECT_FALSE(CopyOf<TransportationBase>(i, car)->m_Player) << i;

    // B boards: every copy seats B's copy as the rider.
    CallFrom(1, b, &PhotonCharacterView::SetCurrCar, carName);
    Step(3);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(CopyOf<TransportationBase>(i, car)->m_Player.Get(), CopyOf<CharacterControl>(i, b)) << i;

    // B's pose reaches A and C.
    const engine::Vector3 there{10, 1, 12};
    CallFrom(1, car, &V::UpdatePos, there, rot);
    Step(3);
    for (size_t i : {0u, 2u}) EXPECT_LT(engine::Vector3::Distance(PosOn(i, car), there), 1e-3f) << i;

    // Refused on the copies that receive them: C's pose, B's NaN, far-off or zero-length values.
    struct Bad {
        size_t from;
        engine::Vector3 pos;
        engine::Quaternion rot;
        const char* why;
    };
    const Bad bad[] = {
        {2, {-20, 3, -20}, rot, "not from the rider"},
        {1, {kNaN, 3, -20}, rot, "out of range"},
        {1, {1e9f, 3, -20}, rot, "out of range"},
        {1, {-20, 3, -20}, {0, 0, 0, 0}, "out of range"},
        {1, {-20, 3, -20}, {kNaN, 0, 0, 1}, "out of range"},
    };
    for (const Bad& call : bad) {
        SCOPED_TRACE(call.why);
        CallFrom(call.from, car, &V::UpdatePos, call.pos, call.rot);
        Step(3);
        // A, and C unless it forged the call, keep the rider's pose; the rider's own copy is
        // simulated (it settles on the ground), so it only must not take the forged one.
        for (size_t i = 0; i < 3; ++i) {
            if (i == call.from) continue;  // the sender's own run is its own business
            EXPECT_TRUE(PosOn(i, car).IsFinite()) << "client " << i;
            if (i == 1)
                EXPECT_GT(engine::Vector3::Distance(PosOn(i, car), call.pos), 5.0f);
            else
                EXPECT_LT(engine::Vector3::Distance(PosOn(i, car), there), 1e-3f) << "client " << i;
        }
        EXPECT_GE(Warnings(call.from == 2 ? 0 : 2, call.why), 1u);
        // Back to the rider's pose on C's copy (C's own run of its forged call moved it).
        CallFrom(1, car, &V::UpdatePos, there, rot);
        Step(3);
    }
    // A rotation of length 2 is taken, normalised.
    CallFrom(1, car, &V::UpdatePos, there, engine::Quaternion{0, 0, 0, 2});
    Step(3);
    engine::Quaternion got = Copy(2, car)->transform().rotation();
    EXPECT_NEAR(got.w, 1.0f, 1e-5f);

    // Seated and driving after the get-in routine, B's throttle moves the car on every copy;
    // C's joystick moves C, never the car.
    Step(5 * 30);
    ASSERT_TRUE(CopyOf<CharacterControl>(1, b)->driving);
    const engine::Vector3 start = PosOn(1, car);
    Input(2).SetAxis("Vertical", 1);
    Step(30);
    Input(2).SetAxis("Vertical", 0);
    for (size_t i = 0; i < 3; ++i) EXPECT_LT(engine::Vector3::Distance(PosOn(i, car), start), 0.05f) << i;
    Input(1).SetAxis("Vertical", 1);
    Step(30);
    Input(1).SetAxis("Vertical", 0);
    Step(150);  // rolls to a stop
    EXPECT_GT(engine::Vector3::Distance(PosOn(1, car), start), 1.0f);
    for (size_t i : {0u, 2u})
        EXPECT_LT(engine::Vector3::Distance(PosOn(i, car), PosOn(1, car)), 0.1f) << "client " << i;
}

// B boards a car and leaves it, seen on B's own client and on A's copy: the door opens and B
// sits at "sitPoint" with its collider off 0.1 s into the get-in routine (weapons hidden once),
// drives at "seat" 4.5 s later with the engine started; it may get off only at realSpeed 1 or
// less, and 4.5 s into the get-out routine it stands at the sit point, collider and root
// motion back on.
TEST_F(VehiclesOnlineTest, BoardingAndLeavingACarTakeTheirTimes) {
    EnterNamed(2);
    ASSERT_FALSE(HasFatalFailure());
    const int b = OwnView(1);
    const int car = SpawnRoomObject("CarPrefabs/Car0", Beside(1, 4));
    ASSERT_FALSE(HasFatalFailure());
    Step(30);  // settled on the ground
    auto rider = [&](size_t i) { return CopyOf<CharacterControl>(i, b); };
    auto control = [&](size_t i) { return CopyOf<game::CarControll>(i, car); };
    auto point = [&](size_t i, const char* name) { return Copy(i, car)->transform().Find(name); };

    CallFrom(1, b, &PhotonCharacterView::SetCurrCar, Copy(0, car)->name());
    // The get-in animation starts the routine: the movement collider goes off at its start.
    ASSERT_TRUE(StepUntil([&] { return !rider(1)->_charCtrl->enabled(); }, 10));
    Step(4);  // 0.1 s and a frame
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_EQ(rider(i)->transform().parent(), point(i, "sitPoint"));
        EXPECT_FALSE(rider(i)->driving);
    }
    EXPECT_LT(engine::Vector3::Distance(rider(1)->transform().position(), point(1, "sitPoint")->position()),
              1e-3f);
    EXPECT_EQ(Sent(1, "HideAllWeapon"), 1u);
    EXPECT_EQ(Sent(0, "UpdateCarDoorAnim"), 1u) << "the door opens, told by the car's controller";
    EXPECT_EQ(Sent(1, "UpdateCarDoorAnim"), 0u);
    Step(static_cast<int>(4.5f * 30) + 1);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_TRUE(rider(i)->driving);
        EXPECT_EQ(rider(i)->transform().parent(), point(i, "seat"));
        EXPECT_TRUE(control(i)->getInCarComplete) << "engine started";
    }
    EXPECT_EQ(Sent(0, "UpdateCarDoorAnim"), 2u) << "and closes";
    EXPECT_EQ(Sent(1, "HideAllWeapon"), 1u);

    // The gate of getting off.
    struct Gate {
        float speed;
        bool off;
    };
    for (Gate g : {Gate{0, true}, Gate{1.0f, true}, Gate{1.01f, false}, Gate{20, false}}) {
        control(1)->realSpeed = g.speed;
        EXPECT_EQ(rider(1)->CanGetOffCar(), g.off) << g.speed;
    }

    const engine::Vector3 exitSpot = point(1, "sitPoint")->position();
    CallFrom(1, b, &PhotonCharacterView::GetOffCar);
    ASSERT_TRUE(StepUntil([&] { return rider(1)->transform().parent() == nullptr; }, 10));
    EXPECT_FALSE(rider(1)->_charCtrl->enabled()) << "still getting out";
    Step(static_cast<int>(4.5f * 30) + 1);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_FALSE(rider(i)->driving);
        EXPECT_EQ(rider(i)->transform().parent(), nullptr);
        EXPECT_FALSE(control(i)->m_Player);
        EXPECT_FALSE(rider(i)->currCar || rider(i)->curCarControl);
    }
    EXPECT_TRUE(rider(1)->_charCtrl->enabled());
    EXPECT_TRUE(rider(1)->_animator->applyRootMotion);
    EXPECT_LT(engine::Vector3::Distance(rider(1)->transform().position(), exitSpot), 0.3f);

    // A pose from the last rider's client after its get-off is dropped without a warning; one
    // from a client that never rode it is still refused.
    using V = game::PhotonTransportationView;
    const engine::Quaternion rot = engine::Quaternion::Euler({0, 90, 0});
    const engine::Vector3 parked = PosOn(0, car);
    CallFrom(1, car, &V::UpdatePos, engine::Vector3{-20, 2, 20}, rot);
    Step(3);
    EXPECT_LT(engine::Vector3::Distance(PosOn(0, car), parked), 1.0f);
    EXPECT_EQ(Warnings(0, "no rider"), 0u);
    CallFrom(0, car, &V::UpdatePos, engine::Vector3{-20, 2, 20}, rot);
    Step(3);
    EXPECT_GE(Warnings(1, "no rider"), 1u);
}

// The car explodes while B waits to get out: B is no longer its rider, so it is not hurt, and
// at the wait's end it stands at the exit spot remembered from the car, collider back on.
TEST_F(VehiclesOnlineTest, ACarDestroyedDuringTheGetOutWaitLeavesTheCharacterOnFootAtTheExit) {
    EnterNamed(2);
    ASSERT_FALSE(HasFatalFailure());
    const int b = OwnView(1);
    const int car = SpawnRoomObject("CarPrefabs/Car0", Beside(1, 4));
    ASSERT_FALSE(HasFatalFailure());
    Step(30);
    CallFrom(1, b, &PhotonCharacterView::SetCurrCar, Copy(0, car)->name());
    Step(5 * 30);
    engine::Ref<CharacterControl> rider(CopyOf<CharacterControl>(1, b));
    ASSERT_TRUE(rider->driving);
    const engine::Vector3 exitSpot = Copy(1, car)->transform().Find("sitPoint")->position();
    CallFrom(1, b, &PhotonCharacterView::GetOffCar);
    Step(30);  // in the 4.5 s wait
    ASSERT_FALSE(rider->_charCtrl->enabled());
    In(0, [&] {
        CopyOf<game::CarControll>(0, car)->TakeDamage(1000);
        return 0;
    });
    Step(10);
    EXPECT_EQ(Copy(1, car), nullptr);
    ASSERT_TRUE(rider);
    EXPECT_FLOAT_EQ(rider->health, 100.0f);
    EXPECT_EQ(Events(1, "vehicle_destroyed").at(0)["rider"], "");
    Step(5 * 30);
    EXPECT_EQ(rider->transform().parent(), nullptr);
    EXPECT_TRUE(rider->_charCtrl->enabled());
    EXPECT_TRUE(rider->canRotate);
    EXPECT_FALSE(rider->driving || rider->currCar || rider->curCarControl);
    EXPECT_LT(engine::Vector3::Distance(rider->transform().position(), exitSpot), 0.3f);
}

// The horse's four calls under the same rule; its animator takes only sane values.
TEST_F(VehiclesOnlineTest, OnlyTheRidersClientMovesAndAnimatesAHorse) {
    EnterNamed(3);
    ASSERT_FALSE(HasFatalFailure());
    const int b = OwnView(1);
    const int horse = SpawnRoomObject("CarPrefabs/Horse0", Beside(1, 3));
    ASSERT_FALSE(HasFatalFailure());
    using H = game::PhotonHorseView;
    auto anim = [&](size_t i) { return CopyOf<game::HorseControl>(i, horse)->_animator.Get(); };
    ASSERT_NE(anim(0), nullptr);
    const engine::Quaternion rot = engine::Quaternion::Euler({0, 45, 0});

    // No rider: all four dropped.
    const engine::Vector3 free = PosOn(0, horse);
    CallFrom(1, horse, &H::UpdatePos, engine::Vector3{-20, 2, 20}, rot);
    CallFrom(1, horse, &H::UpdateAnimSpeed, 0.5f);
    CallFrom(1, horse, &H::UpdateAnimStrafe, 0.5f);
    CallFrom(1, horse, &H::UpdateAnimRun, true);
    Step(3);
    for (size_t i : {0u, 2u}) {
        EXPECT_LT(engine::Vector3::Distance(PosOn(i, horse), free), 1.0f);
        EXPECT_EQ(anim(i)->GetFloat("Speed"), 0.0f);
        EXPECT_EQ(anim(i)->GetFloat("Strafe"), 0.0f);
        EXPECT_FALSE(anim(i)->GetBool("Running"));
    }

    // C cannot mount B's character; B mounts, and its four calls reach A and C.
    CallFrom(2, b, &PhotonCharacterView::GetOnHorse, Copy(0, horse)->name());
    Step(3);
    for (size_t i : {0u, 1u}) EXPECT_FALSE(CopyOf<game::HorseControl>(i, horse)->_charCon) << i;
    CallFrom(1, b, &PhotonCharacterView::GetOnHorse, Copy(0, horse)->name());
    Step(3);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(CopyOf<game::HorseControl>(i, horse)->_charCon.Get(), CopyOf<CharacterControl>(i, b)) << i;
    const engine::Vector3 there{12, 1, -10};
    CallFrom(1, horse, &H::UpdatePos, there, rot);
    CallFrom(1, horse, &H::UpdateAnimSpeed, 0.75f);
    CallFrom(1, horse, &H::UpdateAnimStrafe, -0.5f);
    CallFrom(1, horse, &H::UpdateAnimRun, true);
    Step(3);
    for (size_t i : {0u, 2u}) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_LT(engine::Vector3::Distance(PosOn(i, horse), there), 0.5f);  // plus its own fall step
        EXPECT_FLOAT_EQ(anim(i)->GetFloat("Speed"), 0.75f);
        EXPECT_FLOAT_EQ(anim(i)->GetFloat("Strafe"), -0.5f);
        EXPECT_TRUE(anim(i)->GetBool("Running"));
    }

    // C's four calls and B's values out of range leave A's and B's copies as they were.
    CallFrom(2, horse, &H::UpdatePos, engine::Vector3{-20, 2, -20}, rot);
    CallFrom(2, horse, &H::UpdateAnimSpeed, -1.0f);
    CallFrom(2, horse, &H::UpdateAnimStrafe, 1.0f);
    CallFrom(2, horse, &H::UpdateAnimRun, false);
    CallFrom(1, horse, &H::UpdateAnimSpeed, 1.5f);
    CallFrom(1, horse, &H::UpdateAnimStrafe, kNaN);
    CallFrom(1, horse, &H::UpdatePos, engine::Vector3{2e5f, 2, 5}, rot);
    Step(3);
    for (size_t i : {0u, 1u}) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_LT(engine::Vector3::Distance(PosOn(i, horse), there), 0.5f);
        EXPECT_FLOAT_EQ(anim(i)->GetFloat("Speed"), 0.75f);
        EXPECT_FLOAT_EQ(anim(i)->GetFloat("Strafe"), -0.5f);
        EXPECT_TRUE(anim(i)->GetBool("Running"));
    }
    EXPECT_EQ(Warnings(0, "horse: \"UpdateAnimRun\" refused: not from the rider"), 1u);

    // Riding after the mount, C's joystick moves nothing; B's moves the horse everywhere.
    Step(2 * 30);
    const engine::Vector3 start = PosOn(1, horse);
    Input(2).SetAxis("Vertical", 1);
    Step(30);
    Input(2).SetAxis("Vertical", 0);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_LT(engine::Vector3::Distance(PosOn(i, horse), start), 0.5f) << "client " << i;
    Input(1).SetAxis("Vertical", 1);
    Step(45);
    Input(1).SetAxis("Vertical", 0);
    Step(3);
    EXPECT_GT(engine::Vector3::Distance(PosOn(1, horse), start), 10.0f);
    for (size_t i : {0u, 2u})
        EXPECT_LT(engine::Vector3::Distance(PosOn(i, horse), PosOn(1, horse)), 0.5f) << "client " << i;
}

// Every copy brings a ridden vehicle to 0 in the same frame: one explosion per copy, the ride
// ended on each, the rider killed once (on its own client), the alive count lowered once.
class VehiclesExplosionTest : public VehiclesOnlineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(VehiclesExplosionTest, EveryCopyReachingZeroExplodesOnceAndKillsTheRiderOnce) {
    const std::string path = GetParam();
    const bool bike = path.find("Bike") != std::string::npos;
    EnterNamed(3);
    ASSERT_FALSE(HasFatalFailure());
    const int b = OwnView(1);
    const int vehicle = SpawnRoomObject(path, Beside(1, 4));
    ASSERT_FALSE(HasFatalFailure());
    const std::string name = Copy(0, vehicle)->name();
    if (bike)
        CallFrom(1, b, &PhotonCharacterView::GetOnBike, name);
    else
        CallFrom(1, b, &PhotonCharacterView::SetCurrCar, name);
    Step(10);
    float aliveBefore[3];
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(CopyOf<TransportationBase>(i, vehicle)->m_Player.Get(), CopyOf<CharacterControl>(i, b));
        aliveBefore[i] = Controller(i)->AliveCount();
    }
    for (size_t i = 0; i < 3; ++i)
        In(i, [&] {
            auto* copy = CopyOf<TransportationBase>(i, vehicle);
            if (bike)
                static_cast<game::BikeControl*>(copy)->TakeDamage(500);
            else
                static_cast<game::CarControll*>(copy)->TakeDamage(500);
            return 0;
        });
    Step(10);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        auto destroyed = Events(i, "vehicle_destroyed");
        ASSERT_EQ(destroyed.size(), 1u);
        // A bike kills its rider before it explodes, which ends the ride on the rider's client.
        EXPECT_EQ(destroyed[0]["rider"], bike && i == 1 ? "" : "P1");
        EXPECT_EQ(destroyed[0]["vehicleType"], bike ? "bike" : "car");
        EXPECT_EQ(Copy(i, vehicle), nullptr) << "the room's copy goes with the master's destroy";
        CharacterControl* rider = CopyOf<CharacterControl>(i, b);
        ASSERT_NE(rider, nullptr);
        EXPECT_EQ(rider->transform().parent(), nullptr);
        EXPECT_FALSE(rider->driving || rider->_getOnBike || rider->_getInCar);
        EXPECT_FALSE(rider->currCar || rider->currBike);
        EXPECT_EQ(Events(i, "vehicle_exit").size(), 1u);
        EXPECT_EQ(Events(i, "death").size(), 1u);
        EXPECT_FALSE(rider->alive);
        EXPECT_FLOAT_EQ(Controller(i)->AliveCount(), aliveBefore[i] - 1);
    }
    // The damage is the rider's client's alone.
    for (size_t i : {0u, 2u})
        for (auto& d : Events(i, "damage")) EXPECT_NE(d["view"], b) << "client " << i;
    std::vector<double> riderDamage;
    for (auto& d : Events(1, "damage"))
        if (d["view"] == b) riderDamage.push_back(d["amount"]);
    ASSERT_FALSE(riderDamage.empty());
    // A bike kills its rider outright before it explodes; a car's explosion takes healthMax.
    EXPECT_EQ(riderDamage[0], bike ? 9999999.0 : 100.0);
}

INSTANTIATE_TEST_SUITE_P(CarAndBike, VehiclesExplosionTest,
                         ::testing::Values("CarPrefabs/Car0", "CarPrefabs/Bike0"));

// Hit points: B's own hit lowers B's copy and shows B's danger sign; the car's controller (the
// master) tells every copy its value, clamped; nobody else may; a rider below -110 takes
// 100000 on its own client only.
TEST_F(VehiclesOnlineTest, VehicleHitPointsComeFromTheControllerAndTheFallKillsOnTheRidersClient) {
    EnterNamed(2);
    ASSERT_FALSE(HasFatalFailure());
    const int b = OwnView(1);
    const int bike = SpawnRoomObject("CarPrefabs/Bike0", Beside(1, 4));
    ASSERT_FALSE(HasFatalFailure());
    CallFrom(1, b, &PhotonCharacterView::GetOnBike, Copy(0, bike)->name());
    Step(3);
    auto hp = [&](size_t i) { return CopyOf<game::BikeControl>(i, bike)->HP; };
    auto hud = [&](size_t i) { return In(i, [] { return game::GameOnThePadPanel::Instance().Get(); }); };
    In(1, [&] {
        CopyOf<game::BikeControl>(1, bike)->TakeDamage(60);
        return 0;
    });
    Step(3);
    EXPECT_FLOAT_EQ(hp(1), 40.0f);
    EXPECT_FLOAT_EQ(hp(0), 100.0f) << "the rider's hit is not the controller's value";
    EXPECT_TRUE(hud(1)->dangerous->gameObject().activeSelf());
    EXPECT_FALSE(hud(0)->dangerous->gameObject().activeSelf());
    EXPECT_EQ(Sent(1, "UpdateHP"), 0u);

    using V = game::PhotonTransportationView;
    struct Told {
        size_t from;
        float value;
        float expected;  // on both copies afterwards
    };
    const Told told[] = {
        {0, 70.0f, 70.0f},  // the controller's value reaches the rider's copy
        {1, 5.0f, 70.0f},   // the rider may not tell it
        {0, 1e9f, 100.0f},  // clamped to HPMax
        {0, kNaN, 100.0f},  // refused
        {0, -3.0f, 0.0f},   // clamped to 0
    };
    for (const Told& t : told) {
        CallFrom(t.from, bike, &V::UpdateHP, t.value);
        Step(3);
        for (size_t i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(hp(i), t.expected) << t.value << " on client " << i;
    }
    EXPECT_FLOAT_EQ(hud(1)->carHP->fillAmount(), 0.0f);

    // Far below the island: the rider's client kills its rider; the other copy applies nothing.
    In(1, [&] {
        CopyOf<game::BikeControl>(1, bike)->transform().SetPosition({6, -120, 4});
        return 0;
    });
    Step(3);
    auto hits = [&](size_t i) {
        size_t n = 0;
        for (auto& d : Events(i, "damage")) n += d["view"] == b && d["amount"] == 100000.0;
        return n;
    };
    EXPECT_GE(hits(1), 1u);
    EXPECT_EQ(hits(0), 0u);
    EXPECT_EQ(Events(1, "death").size(), 1u);
}

// A rider who got off before the explosion is not hurt, and the explosion names no rider.
TEST_F(VehiclesOnlineTest, ARiderWhoGotOffIsNotHurtByTheExplosion) {
    EnterNamed(2);
    ASSERT_FALSE(HasFatalFailure());
    const int b = OwnView(1);
    const int bike = SpawnRoomObject("CarPrefabs/Bike0", Beside(1, 4));
    ASSERT_FALSE(HasFatalFailure());
    CallFrom(1, b, &PhotonCharacterView::GetOnBike, Copy(0, bike)->name());
    Step(2 * 30);
    CallFrom(1, b, &PhotonCharacterView::GetOffBike);
    Step(2 * 30);
    const float health = CopyOf<CharacterControl>(1, b)->health;
    for (size_t i = 0; i < 2; ++i)
        In(i, [&] {
            CopyOf<game::BikeControl>(i, bike)->TakeDamage(500);
            return 0;
        });
    Step(10);
    for (size_t i = 0; i < 2; ++i) {
        auto destroyed = Events(i, "vehicle_destroyed");
        ASSERT_EQ(destroyed.size(), 1u) << i;
        EXPECT_EQ(destroyed[0]["rider"], "") << i;
        EXPECT_TRUE(Events(i, "death").empty()) << i;
    }
    EXPECT_FLOAT_EQ(CopyOf<CharacterControl>(1, b)->health, health);
}

// The owner knocks its character down: its copy and the other client's fall as a ragdoll
// pushed forward, and 4.5 s later both are back on their feet with the ragdoll put away.
TEST_F(VehiclesOnlineTest, KnockDownFallsOnEveryCopyAndGetsUpAfterFourAndAHalfSeconds) {
    EnterNamed(2);
    ASSERT_FALSE(HasFatalFailure());
    const int a = OwnView(0);
    auto ragdollOn = [&](size_t i) {
        CharacterControl* c = CopyOf<CharacterControl>(i, a);
        size_t on = 0;
        for (auto& col : c->ragDallColliders) on += col && col->enabled();
        return on;
    };
    auto dynamicBodies = [&](size_t i) {
        CharacterControl* c = CopyOf<CharacterControl>(i, a);
        size_t n = 0;
        for (auto& body : c->rigidBodies) n += body && !body->isKinematic;
        return n;
    };
    CharacterControl* own = CopyOf<CharacterControl>(0, a);
    ASSERT_FALSE(own->ragDallColliders.empty());
    ASSERT_FALSE(own->rigidBodies.empty());
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(ragdollOn(i), 0u);
        EXPECT_EQ(dynamicBodies(i), 0u);
    }
    const size_t limbs = own->ragDallColliders.size(), bodies = own->rigidBodies.size();
    const engine::Vector3 forward = own->transform().forward();

    In(0, [&] {
        own->TurnToRagdoll(3);
        return 0;
    });
    EXPECT_EQ(ragdollOn(0), limbs);
    EXPECT_EQ(dynamicBodies(0), bodies);
    EXPECT_FALSE(own->_charCtrl->enabled());
    EXPECT_FALSE(own->_animator->enabled());
    for (const char* call : {"UpdateCollider", "UpdateRigidbody", "UpdateForce"})
        EXPECT_EQ(Sent(0, call), 1u) << call;
    Step(3);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_EQ(ragdollOn(i), limbs);
        EXPECT_EQ(dynamicBodies(i), bodies);
        // Pushed forward: 60 (3 x 20) along the character's facing, on this copy too.
        float along = 0;
        for (auto& body : CopyOf<CharacterControl>(i, a)->rigidBodies)
            along += engine::Vector3::Dot(body->velocity(), forward);
        EXPECT_GT(along, 0.0f);
    }

    Step(static_cast<int>(4.5f * 30) - 3 + 2);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_EQ(ragdollOn(i), 0u);
        EXPECT_EQ(dynamicBodies(i), 0u);
    }
    EXPECT_TRUE(own->_charCtrl->enabled());
    EXPECT_TRUE(own->_animator->enabled());
    EXPECT_EQ(Sent(0, "UpdateCollider"), 2u);
    EXPECT_EQ(Sent(0, "UpdateRigidbody"), 2u);
}

}  // namespace
}  // namespace vehiclestest
