// The online tank on two clients of an in-process room: the recorded driver's authority over
// pose, turret and bullet calls, who may board and leave, health updates reaching every copy
// and the single destruction (one explosion per client, one ejection on the driver's client).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/reflection/TypeRegistry.h"
#include "game/flow/startup/RPCSender.h"
#include "net/NetworkService.h"
#include "net/RoomHub.h"
#include "tests/game/legacy/tanks/TankFixture.h"
#include "tests/support/HubFixture.h"

namespace {

using game::RPCSender;
using game::TankControl;
using tanktest::FakeRider;
using tanktest::OnlineTank;
using json = nlohmann::json;

json Arena() {
    return {{"objects",
             {{{"template", "UI/GameOnThePadPanel"}},
              {{"name", "Ground"},
               {"tag", "Environment"},
               {"position", {0, -0.5, 0}},
               {"components", {{{"type", "BoxCollider"}, {"size", {400, 1, 400}}}}}},
              {{"name", "Tank"},
               {"tag", "Tank"},
               {"layer", 13},
               {"components",
                {{{"type", "NetworkView"}, {"viewID", 301}},
                 {{"type", "Rigidbody"}, {"mass", 1000}},
                 {{"type", "BoxCollider"}, {"center", {0, 1, 0}}, {"size", {3, 2, 6}}},
                 {{"type", "TestOnlineTank"}}}},
               {"children",
                {{{"name", "Turret"}, {"position", {0, 2.2, 0}}},
                 {{"name", "PlayerPos"}, {"position", {4, 0.5, 0}}}}}}}}};
}

class TankNetworkTest : public testsupport::HubFixture {
  protected:
    TankNetworkTest() {
        game::RegisterGameTypes(registry);
        registry.Component<OnlineTank>("TestOnlineTank");
        content = testsupport::LoadContentOrEmpty(BR_CONTENT_DIR);
        content->AddScene("TankArena", Arena(), false);
        content->AddTemplate("Test/Shell", {{"object", {{"name", "Shell"}}}});
        content->AddTemplate("Test/Boom", {{"object", {{"name", "Boom"}}}});
        testsupport::HubClients::Options how;
        how.captureLog = true;
        for (int i = 0; i < 2; ++i) room.Add(40 + i, "TankArena", how);
        for (size_t i = 0; i < 2; ++i) Join(i);
        Step(2);
        for (int i = 0; i < 2; ++i) {
            OnlineTank& t = Tank(i);
            t.tankBullet = engine::Template{"Test/Shell"};
            t.BombObj = engine::Template{"Test/Boom"};
            t.playerPos = engine::Ref<engine::Transform>(t.transform().Find("PlayerPos"));
            // Both clients' players are legacy players.
            t.legacyPlayers = {{Actor(0), "Alice"}, {Actor(1), "Bob"}};
        }
        // Client 0's player stands in its tank's trigger.
        engine::ContextScope scope(*clients[0]);
        engine::GameObject& alice = clients[0]->CreateGameObject("Alice");
        alice.SetTag("Player");
        rider = std::make_unique<FakeRider>(alice);
        rider->name = "Alice";
        rider->actor = Actor(0);
        Tank(0).fake = rider.get();
        auto& box = alice.AddComponent<engine::BoxCollider>();
        Tank(0).OnTriggerEnter(box);
    }
    ~TankNetworkTest() override { clients.clear(); }

    int Actor(size_t i) { return Service(i).Session().LocalActor(); }
    OnlineTank& Tank(size_t i) {
        return *In(i, [&] { return testsupport::ObjectAt(*clients[i], "Tank")->GetComponent<OnlineTank>(); });
    }
    void Join(size_t i) {
        ASSERT_TRUE(JoinRoom(i, "tank-test", "T", i == 0, net::RoomOptions{4, true, true}));
    }
    // Client i sends a call of the tank to All.
    template <class M, class... A>
    void Send(size_t i, M method, A... args) {
        In(i, [&] {
            OnlineTank& t = Tank(i);
            RPCSender::CallRPC(t.photonView.Get(), &t, method, RemoteTarget::All, args...);
            return 0;
        });
        Step(2);
    }
    int Count(size_t i, const std::string& name) {
        return In(i, [&] {
            int live = 0;
            for (engine::Transform* t : clients[i]->FindObjectsOfType<engine::Transform>())
                if (t->gameObject().name() == name) ++live;
            return live;
        });
    }

    std::unique_ptr<FakeRider> rider;
};

TEST_F(TankNetworkTest, OnlyTheRecordedDriverMovesTurnsAndFiresTheTank) {
    Send(0, &TankControl::SetDrive, true);
    for (size_t i : {0u, 1u}) {
        EXPECT_TRUE(Tank(i).drived) << i;
        EXPECT_EQ(Tank(i).DriverActor(), Actor(0)) << i;
        EXPECT_EQ(Tank(i).DriverName(), "Alice") << i;
    }
    // From the other client: pose, turret and bullet are dropped on both copies.
    Send(1, &TankControl::SetPosAndRota, engine::Vector3{50, 0, 50}, engine::Quaternion::identity());
    Send(1, &TankControl::SetPaotaiRota, engine::Quaternion::Euler(0, 90, 0));
    Send(1, &TankControl::CreateBullet, engine::Vector3{10, 0, 10});
    EXPECT_EQ(Tank(0).transform().position().x, 0);
    EXPECT_EQ(Count(0, "Shell") + Count(1, "Shell"), 0);
    EXPECT_NEAR(Tank(0).transform().GetChild(0)->eulerAngles().y, 0, 1e-3);
    // Boarding a driven tank, and leaving it, are not the other client's to do.
    Send(1, &TankControl::SetDrive, true);
    Send(1, &TankControl::SetDrive, false);
    EXPECT_TRUE(Tank(0).drived);
    EXPECT_EQ(Tank(0).DriverActor(), Actor(0));
    // From the driver: every copy follows, and the blast carries the driver's name.
    Send(0, &TankControl::SetPosAndRota, engine::Vector3{5, 0, 7}, engine::Quaternion::Euler(0, 30, 0));
    Send(0, &TankControl::SetPaotaiRota, engine::Quaternion::Euler(0, 90, 0));
    Send(0, &TankControl::CreateBullet, engine::Vector3{10, 0, 10});
    EXPECT_NEAR(Tank(1).transform().position().z, 7, 1e-4);
    EXPECT_NEAR(Tank(1).transform().GetChild(0)->eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(Count(0, "Shell"), 1);
    EXPECT_EQ(Count(1, "Shell"), 1);
    // Bad points and rotations are dropped even from the driver.
    Send(0, &TankControl::SetPosAndRota, engine::Vector3{NAN, 0, 0}, engine::Quaternion::identity());
    Send(0, &TankControl::SetPaotaiRota, engine::Quaternion{0, 0, 0, 0});
    EXPECT_NEAR(Tank(1).transform().position().z, 7, 1e-4);
    EXPECT_NEAR(Tank(1).transform().GetChild(0)->eulerAngles().y, 90, 1e-3);
    // Leaving frees the tank; the next SetDrive(true) may come from the other client's player.
    Send(0, &TankControl::SetDrive, false);
    EXPECT_FALSE(Tank(1).drived);
    Send(1, &TankControl::SetDrive, true);
    EXPECT_EQ(Tank(0).DriverActor(), Actor(1));
    EXPECT_EQ(Tank(0).DriverName(), "Bob");
    // ...but never from an actor without a legacy player.
    Send(1, &TankControl::SetDrive, false);
    for (size_t i : {0u, 1u}) Tank(i).legacyPlayers.erase(Actor(1));
    Send(1, &TankControl::SetDrive, true);
    EXPECT_FALSE(Tank(0).drived);
}

TEST_F(TankNetworkTest, HealthReachesEveryCopyAndTheTankIsDestroyedOnce) {
    Send(0, &TankControl::SetDrive, true);
    Send(1, &TankControl::UpdateHP, 60.0f);
    // The shooter's client damages; the update reaches both copies.
    In(1, [&] {
        Tank(1).takeTankDamage(10);
        return 0;
    });
    Step(2);
    for (size_t i : {0u, 1u}) EXPECT_EQ(Tank(i).TankHp(), 50) << i;
    // Not finite or above the maximum: dropped everywhere.
    Send(1, &TankControl::UpdateHP, NAN);
    Send(1, &TankControl::UpdateHP, 100.5f);
    for (size_t i : {0u, 1u}) EXPECT_EQ(Tank(i).TankHp(), 50) << i;
    for (int hit = 0; hit < 6; ++hit) {
        In(1, [&] {
            Tank(1).takeTankDamage(10);
            return 0;
        });
        Step(2);
    }
    for (size_t i : {0u, 1u}) {
        EXPECT_EQ(Events(i, "tank_destroy").size(), 1u) << i;
        EXPECT_EQ(Count(i, "Boom"), 1) << i;
    }
    ASSERT_EQ(rider->hits.size(), 1u);
    EXPECT_EQ(rider->hits[0].first, 100);
    Step(3);
    // The master removed the scene tank from the room.
    for (size_t i : {0u, 1u})
        EXPECT_EQ(In(i, [&] { return testsupport::ObjectAt(*clients[i], "Tank"); }), nullptr) << i;
}

}  // namespace
