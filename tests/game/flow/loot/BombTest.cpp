// The falling bomb: which collisions set it off (ground layer or one of five tags) and which
// leave it falling, a bomb made inside a hill starting above it, one explosion however many contacts, made by
// the master alone online, the explosion removed by its creator after 2 s, and its damage applied once, on
// the victim's own client.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/BoxCollider.h"
#include "game/flow/loot/BombDown.h"
#include "tests/game/flow/loot/LootFixture.h"

namespace {

using engine::Vector3;

// Bombs are dropped onto boxes or hills in one client's context or in several, and the tests then
// read the bomb_blast and blast_hit events and look for the named objects left behind. Offline
// tests check what sets a bomb off and where it starts. Online ones give every client its own copy
// of the bomb and check that the blast and its damage still happen once.
class BombTest : public loottest::LootFixture {
  protected:
    // A box below a falling bomb at x; returns the bomb.
    engine::GameObject* DropOn(size_t client, float x, int layer, const std::string& tag) {
        return In(client, [&] {
            engine::GameObject& target = Ctx(client).CreateGameObject("Target");
            target.SetLayer(layer);
            if (!tag.empty()) target.SetTag(tag);
            target.transform().SetPosition({x, 5, 0});
            // The box is centred at y 5 and 1 high, so its top is at 5.5 and the bomb starts 2.5
            // above it.
            target.AddComponent<engine::BoxCollider>().size = {4, 1, 4};
            return Ctx(client).Instantiate("GameProps/BombPre/Bomb", Vector3{x, 8, 0});
        });
    }
};

TEST_F(BombTest, GroundLayerAndFiveTagsDetonateAnythingElseLetsItFall) {
    StartOffline();
    struct Case {
        int layer;
        const char* tag;
        bool explodes;
    };
    // The ground layer is tried without a tag and the tags on layer 0, so each condition has to
    // work alone. The last two rows meet neither.
    const Case cases[] = {{15, "", true},         {0, "Environment", true}, {0, "Player", true},
                          {0, "Enemy", true},     {0, "bike", true},        {0, "carDoor", true},
                          {0, "Untagged", false}, {8, "Plane", false}};
    // Cases stand 30 apart, from -150 to 60, because the target boxes stay in the scene and must
    // not catch a later bomb.
    float x = -150;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " layer " + std::to_string(c.layer));
        // Events pile up over the loop, so each case counts only what it adds.
        size_t before = Events(0, "bomb_blast").size();
        // The Ref turns false once the bomb is destroyed, where a raw pointer would dangle.
        engine::Ref<engine::GameObject> bomb = DropOn(0, x, c.layer, c.tag);
        ASSERT_TRUE(bomb);
        Step(30);
        EXPECT_EQ(Events(0, "bomb_blast").size() - before, c.explodes ? 1u : 0u);
        EXPECT_EQ(!bomb, c.explodes) << "an exploded bomb is gone, another one stays";
        if (bomb) {
            EXPECT_GT(bomb->transform().position().y, 4.0f) << "it rests on the box, unexploded";
            In(0, [&] { Ctx(0).Destroy(*bomb); });
        }
        x += 30;
    }
}

TEST_F(BombTest, ABombMadeInsideAHillStartsAboveItAndExplodesOnItsTop) {
    StartOffline();
    engine::GameObject* bomb = In(0, [&] {
        engine::GameObject& hill = Ctx(0).CreateGameObject("Hill");
        hill.SetLayer(15);
        hill.transform().SetPosition({-150, 20, 40});
        hill.AddComponent<engine::BoxCollider>().size = {20, 40, 20};  // top at 40
        return Ctx(0).Instantiate("GameProps/BombPre/Bomb", Vector3{-150, 8, 40});
    });
    ASSERT_NE(bomb, nullptr);
    engine::Ref<engine::GameObject> ref(bomb);
    // One step is enough for the bomb to be moved up from y 8, inside the hill, and the tolerance
    // of 1 covers what it falls in that step.
    Step(1);
    ASSERT_TRUE(ref);
    EXPECT_NEAR(ref->transform().position().y, 40 + game::BombDown::kDropHeight, 1.0f);
    ASSERT_TRUE(StepUntil([&] { return !ref; }, 30 * 10));
    auto blasts = Events(0, "bomb_blast");
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_NEAR(blasts[0]["pos"][1].get<float>(), 40.5f, 1.0f) << "on the hill's top";
}

TEST_F(BombTest, OneBlastByTheMasterRemovedAfterTwoSeconds) {
    StartOnline(2);
    // Every client drops its own copy of the bomb, as the controller's CreateBomb does.
    for (size_t i = 0; i < 2; ++i)
        In(i, [&] { Ctx(i).Instantiate("GameProps/BombPre/Bomb", Vector3{3, 6, 3}); });
    ASSERT_TRUE(StepUntil([&] { return !Named(0, "BombBoom").empty(); }, 60));
    // Two more steps let the master's room object reach client 1 before the copies are counted.
    Step(2);
    EXPECT_EQ(Named(0, "BombBoom").size(), 1u);
    EXPECT_EQ(Named(1, "BombBoom").size(), 1u) << "the master's room object, not a second blast";
    EXPECT_TRUE(Named(0, "Bomb").empty());
    EXPECT_TRUE(Named(1, "Bomb").empty());
    ASSERT_EQ(Events(0, "bomb_blast").size(), 1u);
    EXPECT_TRUE(Events(1, "bomb_blast").empty());
    // With the two steps above this makes 64, just past the 60 that two seconds take.
    Step(62);
    EXPECT_TRUE(Named(0, "BombBoom").empty());
    EXPECT_TRUE(Named(1, "BombBoom").empty());
}

TEST_F(BombTest, ABlastHurtsACharacterOnceOnItsOwnClient) {
    StartOnline(3);
    In(1, [&] {
        Service(1).Instantiate("LootTest/Character", Vector3{-30, 0, 30}, engine::Quaternion::identity());
    });
    Step(4);
    for (size_t i = 0; i < 3; ++i)
        In(i, [&] { Ctx(i).Instantiate("GameProps/BombPre/Bomb", Vector3{-28, 6, 30}); });
    // Client 2 is neither master nor victim, so a blast seen there has reached the room. The ten
    // steps after it leave time for a second, unwanted hit.
    ASSERT_TRUE(StepUntil([&] { return !Named(2, "BombBoom").empty(); }, 60));
    Step(10);
    size_t hits = 0;
    // The sum over all clients comes first; the check on client 1 then shows that the single hit
    // is the victim's own.
    for (size_t i = 0; i < 3; ++i) hits += Events(i, "blast_hit").size();
    EXPECT_EQ(hits, 1u) << "one hit in the whole room, however many copies of the blast";
    auto own = Events(1, "blast_hit");
    ASSERT_EQ(own.size(), 1u) << "on the victim's own client";
    EXPECT_EQ(own[0]["victimType"], "character");
    EXPECT_EQ(own[0]["damage"], 10000);
}

}  // namespace
