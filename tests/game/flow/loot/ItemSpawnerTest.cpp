// The one-shot spawner: at 5 s one item from the controller's lists (or the vehicle) by the
// master online and by the one client offline, a car raised by 2 online only, nothing on
// other clients, and the spawner gone everywhere; outside a room the controller that exists.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"
#include "game/flow/loot/ItemSpawner.h"
#include "tests/game/flow/loot/LootFixture.h"

namespace {

using engine::Vector3;
using game::ItemSpawner;

class ItemSpawnerTest : public loottest::LootFixture {
  protected:
    void AddSpawner(size_t client, ItemSpawner::ItemType type, Vector3 at) {
        In(client, [&] {
            engine::GameObject& o = Ctx(client).CreateGameObject("Spawner");
            o.transform().SetPosition(at);
            auto& s = o.AddComponent<ItemSpawner>();
            s.itemType = type;
            s.itemObj = {"CarPrefabs/TestCar"};
            s.resourcesPath = "CarPrefabs/";
        });
    }
    void AddAll(size_t client) {
        AddSpawner(client, ItemSpawner::ItemType::weapon, {10, 0, 0});
        AddSpawner(client, ItemSpawner::ItemType::prop, {20, 0, 0});
        AddSpawner(client, ItemSpawner::ItemType::car, {30, 0, 0});
    }
};

TEST_F(ItemSpawnerTest, OfflineEachKindOnceAtFiveSeconds) {
    for (const char* controller : {"SingledModeContraled", "SrealControlSyem"}) {
        SCOPED_TRACE(controller);
        clients.clear();
        traces.clear();
        StartOffline(controller);  // an online scene outside a room: its controller serves
        AddAll(0);
        Step(145);  // 4.83 s
        EXPECT_EQ(Named(0, "Spawner").size(), 3u);
        Step(10);
        EXPECT_TRUE(Named(0, "Spawner").empty());
        ASSERT_EQ(Named(0, "TestRifle").size(), 1u);
        ASSERT_EQ(Named(0, "Medical").size(), 1u);
        ASSERT_EQ(Named(0, "TestCar").size(), 1u);
        EXPECT_EQ(Named(0, "TestCar")[0]->transform().position(), (Vector3{30, 0, 0})) << "at its own height";
        EXPECT_EQ(Events(0, "loot_spawn").size(), 3u);
    }
}

TEST_F(ItemSpawnerTest, OnlineTheMasterMakesEachItemOnce) {
    StartOnline(2);
    AddAll(0);
    AddAll(1);
    Step(160);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Named(i, "Spawner").empty()) << "gone on every client";
        EXPECT_EQ(Named(i, "TestRifle").size(), 1u);
        EXPECT_EQ(Named(i, "Medical").size(), 1u);
        ASSERT_EQ(Named(i, "TestCar").size(), 1u);
        EXPECT_EQ(Named(i, "TestCar")[0]->transform().position(), (Vector3{30, 2, 0})) << "raised by 2";
    }
    auto spawns = Events(0, "loot_spawn");
    ASSERT_EQ(spawns.size(), 3u);
    EXPECT_EQ(spawns[0]["source"], "spawner");
    EXPECT_EQ(spawns[0]["path"], "GameProps/Weapons/TestRifle");
    EXPECT_EQ(spawns[1]["path"], "GameProps/Props/Medical");
    EXPECT_EQ(spawns[2]["path"], "CarPrefabs/TestCar");
    EXPECT_TRUE(Events(1, "loot_spawn").empty());
}

}  // namespace
