// The airdrop crate and its map marker: descent at its speed to the landing point on every
// copy, the landing switch made once, the marker following the latest crate, and the opening
// (closed while descending, once after landing, two weapons and a prop for three points).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/loot/Paradrop.h"
#include "game/flow/loot/ParadropCanvas.h"
#include "game/flow/loot/ParadropOffline.h"
#include "tests/game/flow/loot/LootFixture.h"

namespace {

using engine::Vector3;
using game::Paradrop;
using game::ParadropCanvas;

// Drops crates onto marked points, steps the clients and reads the outcome from the crate's state,
// the named root objects and the logged events. A step is a thirtieth of a second, so a crate
// falling at 20 units per second covers about 0.67 units per step, and the step counts in the
// tests follow from that. Crates get their moveTo before the next step, and opening is provoked by
// moving a tagged capsule in and out of the crate.
class ParadropTest : public loottest::LootFixture {
  protected:
    // A landing point and a crate `height` above it, as the controllers make them.
    Paradrop* MakeCrate(size_t client, Vector3 point, float height = 10.0f) {
        // Gives null when the template yields no object or no Paradrop, so callers assert on the
        // result before using it.
        return In(client, [&] {
            engine::GameObject& mark = Ctx(client).CreateGameObject("DropPoint");
            mark.transform().SetPosition(point);
            engine::GameObject* crate =
                Ctx(client).Instantiate("GameProps/Paradrop/Paradrop", point + Vector3{0, height, 0});
            Paradrop* drop = crate ? crate->GetComponent<Paradrop>() : nullptr;
            if (drop) drop->moveTo = &mark.transform();
            return drop;
        });
    }
    // A player stand-in: a capsule tagged "Player" under a kinematic body.
    engine::GameObject& MakePlayer(size_t client, Vector3 at) {
        // The explicit return type matters: without it the lambda would deduce a GameObject by
        // value instead of returning a reference to the one in the scene.
        return In(client, [&]() -> engine::GameObject& {
            engine::GameObject& p = Ctx(client).CreateGameObject("Walker");
            p.SetTag("Player");
            p.transform().SetPosition(at);
            // Kinematic, so gravity does not move it and it stays where the test puts it.
            p.AddComponent<engine::Rigidbody>().isKinematic = true;
            p.AddComponent<engine::CapsuleCollider>();
            return p;
        });
    }
};

TEST_F(ParadropTest, DescendsAtItsSpeedAndLandsOnce) {
    StartOffline();
    Paradrop* crate = MakeCrate(0, {5, 0, 5}, 10.0f);
    ASSERT_NE(crate, nullptr);
    engine::Transform& t = crate->transform();
    Step(15);  // half a second at 20 units per second
    // The tolerance works out to 0.001: 15 steps cover the whole 10 units. The crate is at the
    // point but still counts as descending, since the landing switch comes in a later step.
    EXPECT_NEAR(t.position().y, 0.0f, 10.0f - 20.0f * 0.5f + 1e-3f);
    EXPECT_TRUE(crate->Descending());
    // Child 0 is shown during the descent and child 1 after landing; the switch swaps them.
    EXPECT_TRUE(t.GetChild(0)->gameObject().activeSelf());
    EXPECT_FALSE(t.GetChild(1)->gameObject().activeSelf());
    Step(20);
    EXPECT_EQ(t.position(), (Vector3{5, 0, 5}));
    EXPECT_TRUE(crate->particleActive);
    EXPECT_FALSE(t.GetChild(0)->gameObject().activeSelf());
    EXPECT_TRUE(t.GetChild(1)->gameObject().activeSelf());
    // Extra steps on the ground would show a landing that is logged again every frame.
    Step(10);
    auto lands = Events(0, "airdrop_land");
    ASSERT_EQ(lands.size(), 1u);
    EXPECT_EQ(lands[0]["pos"], nlohmann::json::array({5.0, 0.0, 5.0}));
}

TEST_F(ParadropTest, MarkerFollowsTheLatestCrateAndHidesWhenItIsGone) {
    StartOffline();
    ParadropCanvas* marker = In(0, [] { return ParadropCanvas::Instance().Get(); });
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(marker->gameObject().activeSelf());
    Paradrop* first = MakeCrate(0, {10, 0, 0});
    // The step between the two crates lets the first one reach the marker before the second takes
    // it over.
    Step(1);
    Paradrop* second = MakeCrate(0, {-20, 0, 30});
    Step(2);
    EXPECT_TRUE(marker->gameObject().activeSelf());
    EXPECT_EQ(marker->target.Get(), &second->transform());
    // The marker takes x and z from the crate but keeps its own fixed height, whatever the crate's
    // height is.
    EXPECT_EQ(marker->transform().position(), (Vector3{-20, ParadropCanvas::MarkerHeight, 30}));
    // The first crate is still in the air at this point, about 3 of its 10 units down, so a marker
    // that fell back to it would stay visible.
    In(0, [&] { Ctx(0).Destroy(second->gameObject()); });
    Step(2);
    EXPECT_FALSE(marker->gameObject().activeSelf()) << "the marker stays on the later crate";
    (void)first;
}

TEST_F(ParadropTest, OpensOnceAfterLandingWithWeaponsAtAllPointsButTheLast) {
    content->AddTemplate("GameProps/Weapons/TestGun",
                         nlohmann::json::parse(R"({"object": {"name": "TestGun"}})"));
    content->AddTemplate("GameProps/Props/TestProp",
                         nlohmann::json::parse(R"({"object": {"name": "TestProp"}})"));
    StartOffline();
    struct Case {
        int points;
        size_t guns, props;
    };
    // One point is kept for the prop and the others get weapons: 4 points give 3 guns and 1 prop,
    // and a single point gives only the prop.
    for (Case c : {Case{4, 3, 1}, Case{3, 2, 1}, Case{1, 0, 1}}) {
        SCOPED_TRACE(c.points);
        // The cases lie 20 units apart along z (80, 60 and 20), so items left by one are not under
        // the next crate.
        Vector3 at{0, 0, 20.0f * c.points};
        Paradrop* crate = MakeCrate(0, at, 4.0f);
        ASSERT_NE(crate, nullptr);
        // With one entry in each list, any pick gives a known name that can be counted.
        crate->weapons = {{"GameProps/Weapons/TestGun"}};
        crate->props = {{"GameProps/Props/TestProp"}};
        // Shrinking keeps the first of the template's four points and drops the rest.
        crate->weaponsPos.resize(static_cast<size_t>(c.points));
        // A player standing where the crate comes down touches it while it descends.
        engine::GameObject& walker = MakePlayer(0, at + Vector3{0, 1, 0});
        // Three steps bring the crate 2 of its 4 units down; the 20 that follow take it well past
        // landing.
        Step(3);
        EXPECT_FALSE(crate->Opened()) << "closed while descending";
        Step(20);
        ASSERT_FALSE(crate->Descending());
        EXPECT_FALSE(crate->Opened()) << "a touch that began in the air does not open it";
        // Walk out and back in: the first touch after landing opens it, and only once.
        walker.transform().SetPosition(at + Vector3{30, 1, 0});
        Step(2);
        // Items from earlier cases stay in the scene, so the differences are compared, not the
        // totals.
        size_t gunsBefore = Named(0, "TestGun").size(), propsBefore = Named(0, "TestProp").size();
        walker.transform().SetPosition(at + Vector3{0, 1, 0});
        // A second player arrives in the same step, so two touches compete for one opening.
        engine::GameObject& second = MakePlayer(0, at + Vector3{0.5f, 1, 0});
        Step(2);
        EXPECT_EQ(Named(0, "TestGun").size() - gunsBefore, c.guns);
        EXPECT_EQ(Named(0, "TestProp").size() - propsBefore, c.props);
        EXPECT_TRUE(Named(0, "Paradrop").empty());
        In(0, [&] {
            Ctx(0).Destroy(walker);
            Ctx(0).Destroy(second);
        });
        Step(1);
    }
    EXPECT_EQ(Events(0, "airdrop_open").size(), 3u);
}

TEST_F(ParadropTest, EveryCopyDescendsToTheSamePointOnItsOwn) {
    StartOnline(2);
    // The master makes each crate above a point and sets moveTo on its copy; the other copy
    // finds the point itself: the controller's airdrop point below it (P0 at (-60, 0, 40)), or
    // the ground below a crate made elsewhere.
    for (Vector3 point : {Vector3{-60, 0, 40}, Vector3{12, 0, -7}}) {
        In(0, [&] {
            engine::GameObject* crate = Service(0).InstantiateRoomObject(
                "GameProps/Paradrop/Paradrop", point + Vector3{0, 30, 0}, engine::Quaternion::identity());
            ASSERT_NE(crate, nullptr);
            engine::GameObject& mark = Ctx(0).CreateGameObject("DropPoint");
            mark.transform().SetPosition(point);
            // Only client 0's copy is given a target; the point mark is a local object that client
            // 1 does not have.
            crate->GetComponent<Paradrop>()->moveTo = &mark.transform();
        });
    }
    // 20 steps are about 13 of the 30 units, so both copies must still be falling; the 40 steps
    // after that complete the descent.
    Step(20);
    for (size_t i = 0; i < 2; ++i) {
        auto crates = Named(i, "Paradrop");
        ASSERT_EQ(crates.size(), 2u);
        EXPECT_TRUE(crates[0]->GetComponent<Paradrop>()->Descending())
            << "client " << i << " falls on its own";
    }
    Step(40);
    auto a = Events(0, "airdrop_land"), b = Events(1, "airdrop_land");
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u) << "each copy lands once";
    // Both crates fall from the same height, so the landings are compared by index, in the order
    // the crates were made.
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(a[k]["view"], b[k]["view"]);
        EXPECT_EQ(a[k]["pos"], b[k]["pos"]);
    }
    EXPECT_EQ(a[0]["pos"], nlohmann::json::array({-60.0, 0.0, 40.0}));
    EXPECT_EQ(a[1]["pos"], nlohmann::json::array({12.0, 0.0, -7.0}));
}

TEST_F(ParadropTest, TheOfflineVariantOpensInTheAirWithAWeaponAtEveryPoint) {
    content->AddTemplate("GameProps/Weapons/TestGun",
                         nlohmann::json::parse(R"({"object": {"name": "TestGun"}})"));
    StartOffline();
    game::ParadropOffline* crate = In(0, [&] {
        engine::GameObject& o = Ctx(0).CreateGameObject("CrateOffline");
        o.transform().SetPosition({0, 40, -40});
        o.AddComponent<engine::Rigidbody>().isKinematic = true;
        o.AddComponent<engine::CapsuleCollider>().isTrigger = true;
        auto& c = o.AddComponent<game::ParadropOffline>();
        engine::GameObject& mark = Ctx(0).CreateGameObject("Mark");
        mark.transform().SetPosition({0, 0, -40});
        c.moveTo = &mark.transform();
        c.weapons = {{"GameProps/Weapons/TestGun"}};
        for (int i = 0; i < 3; ++i) {
            engine::GameObject& p = Ctx(0).CreateGameObject("Point");
            // The points are children of the crate and move down with it.
            p.transform().SetParent(&o.transform(), false);
            c.weaponsPos.push_back(&p.transform());
        }
        return &c;
    });
    Step(5);
    // The crate must still be high up, so that the opening below happens in the air and not after
    // landing.
    ASSERT_GT(crate->transform().position().y, 30.0f);
    // A "Player"-tagged collider does nothing to this crate; a "PlayerTrigger" one opens it.
    engine::GameObject& walker = MakePlayer(0, {0, crate->transform().position().y - 5.0f, -40});
    Step(8);
    EXPECT_FALSE(crate->Opened());
    In(0, [&] { walker.SetTag("PlayerTrigger"); });
    // Moving away for a step ends the old contact, so the return counts as a new touch under the
    // new tag.
    walker.transform().SetPosition(crate->transform().position() + Vector3{30, 0, 0});
    Step(1);
    walker.transform().SetPosition(crate->transform().position());
    Step(2);
    // Three points give three guns here, where the other crate would give two guns and a prop.
    EXPECT_EQ(Named(0, "TestGun").size(), 3u);
    EXPECT_TRUE(Named(0, "CrateOffline").empty());
}

}  // namespace
