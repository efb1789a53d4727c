// The death box: its contents from the owner's calls (within the slots, loot templates only,
// counts in range, the view's controller only), opened once by the master on the first player
// contact with each item at its slot and SetDataValue only for weapons; offline its templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/loot/Box.h"
#include "game/flow/loot/WeaponData.h"
#include "game/flow/startup/RPCSender.h"
#include "tests/game/flow/loot/LootFixture.h"

namespace {

using engine::Vector3;
using game::Box;

// One item a box is told to hold. MakeBox sends each entry as a call, the box keeps the path, and
// on opening the master creates the item and passes on the two counts: reserve ends up in the
// weapon's bulletCount and magazine in useBullet. An item without ammunition has -1 for both.
struct Entry {
    std::string path;
    int reserve, magazine;
};

class BoxTest : public loottest::LootFixture {
  protected:
    // Client `owner` makes its box at `at` and sends `entries` on it, as a death does.
    Box* MakeBox(size_t owner, Vector3 at, const std::vector<Entry>& entries, size_t sender = SIZE_MAX) {
        Box* box = In(owner, [&] {
            engine::GameObject* o =
                Service(owner).Instantiate("GameProps/Props/Box", at, engine::Quaternion::identity());
            return o ? o->GetComponent<Box>() : nullptr;
        });
        // The box must exist on the other clients before anything is sent on it, or the calls
        // would find no view there.
        Step(2);
        size_t from = sender == SIZE_MAX ? owner : sender;
        // Each client has its own Box object, so the view id is what leads from the owner's box to
        // the copy in another context.
        int view = In(owner, [&] { return box->GetComponent<net::NetworkView>()->ViewId(); });
        In(from, [&] {
            net::NetworkView* v = Service(from).FindView(view);
            ASSERT_NE(v, nullptr);
            for (const Entry& e : entries)
                game::RPCSender::CallRPC(v, v->gameObject().GetComponent<Box>(), &Box::SetPlayerDropItemToBox,
                                         RemoteTarget::All, 0, e.path, e.reserve, e.magazine);
        });
        Step(3);
        return box;
    }
    // The master's copy of the box with the same view as `box` (made on another client).
    Box* MasterCopy(size_t client, Box* box) {
        int view = In(client, [&] { return box->GetComponent<net::NetworkView>()->ViewId(); });
        // Returns null when the master has no such view, for instance once the box has been opened
        // and removed.
        return In(0, [&]() -> Box* {
            net::NetworkView* v = Service(0).FindView(view);
            return v ? v->gameObject().GetComponent<Box>() : nullptr;
        });
    }
    engine::GameObject& Walker(size_t client, Vector3 at) {
        return In(client, [&]() -> engine::GameObject& {
            engine::GameObject& p = Ctx(client).CreateGameObject("Walker");
            p.SetTag("Player");
            p.transform().SetPosition(at);
            // Being kinematic, the walker stays where it is put and does not fall, yet its
            // collider still touches the box.
            p.AddComponent<engine::Rigidbody>().isKinematic = true;
            p.AddComponent<engine::CapsuleCollider>();
            return p;
        });
    }
    // Counts calls sent by this client, not those received, so it shows who handed on the
    // ammunition.
    size_t SetDataValueCalls(size_t client) {
        size_t n = 0;
        for (auto& e : Events(client, "rpc_send"))
            if (e["method"] == "SetDataValue") ++n;
        return n;
    }
};

TEST_F(BoxTest, OpensOnceOnTheMasterWithEachItemAtItsSlot) {
    StartOnline(2);
    Box* box = MakeBox(1, {20, 0, 20},
                       {{"GameProps/Weapons/TestRifle", 30, 5}, {"GameProps/Props/Aimpoint2X", -1, -1}});
    Box* master = MasterCopy(1, box);
    ASSERT_NE(master, nullptr);
    ASSERT_EQ(master->SaveItem.size(), 2u);
    // The slot positions are copied now, because opening removes the box and its slot points with
    // it.
    std::vector<Vector3> slots;
    for (auto& p : master->Pos) slots.push_back(p->transform().position());
    // Two players reach it in the same physics step.
    Walker(0, {20, 1, 20});
    Walker(0, {20.5f, 1, 20});
    Step(3);
    auto opens = Events(0, "box_open");
    ASSERT_EQ(opens.size(), 1u) << "opened once";
    // The items must be listed in the order in which they were sent, which is also the order of
    // the slots.
    EXPECT_EQ(opens[0]["items"],
              nlohmann::json::array({"GameProps/Weapons/TestRifle", "GameProps/Props/Aimpoint2X"}));
    EXPECT_EQ(SetDataValueCalls(0), 1u) << "only the weapon hands on its ammunition";
    Step(3);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Named(i, "Box").empty());
        auto rifles = Named(i, "TestRifle");
        auto scopes = Named(i, "Aimpoint2X");
        ASSERT_EQ(rifles.size(), 1u);
        ASSERT_EQ(scopes.size(), 1u);
        // Set down on the ground below its slot point.
        EXPECT_NEAR(rifles[0]->transform().position().x, slots[0].x, 1e-4f);
        EXPECT_NEAR(rifles[0]->transform().position().z, slots[0].z, 1e-4f);
        EXPECT_NEAR(scopes[0]->transform().position().x, slots[1].x, 1e-4f);
        // The counts went from client 1's call to the master's box and from there to the rifle on
        // every client, so both clients are checked.
        auto* data = rifles[0]->GetComponent<game::WeaponData>();
        EXPECT_EQ(data->bulletCount, 30);
        EXPECT_EQ(data->useBullet, 5);
    }
    EXPECT_TRUE(Events(1, "box_open").empty()) << "only the master's copy acts";
}

TEST_F(BoxTest, EntriesWithoutAmmunitionAndEmptyBoxes) {
    StartOnline(2);
    Box* plain = MakeBox(1, {-20, 0, 20},
                         {{"GameProps/Props/Aimpoint4X", -1, -1}, {"GameProps/Props/Armour2", -1, -1}});
    // With no entries the loop in MakeBox sends nothing, and the box stays as it was created.
    Box* empty = MakeBox(1, {-20, 0, -20}, {});
    (void)plain;
    (void)empty;
    // The boxes stand 40 apart, so each walker touches only its own.
    Walker(0, {-20, 1, 20});
    Walker(0, {-20, 1, -20});
    Step(6);
    auto opens = Events(0, "box_open");
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[0]["items"].size(), 2u);
    EXPECT_EQ(opens[1]["items"].size(), 0u);
    EXPECT_EQ(SetDataValueCalls(0), 0u);
    EXPECT_EQ(Named(1, "Aimpoint4X").size(), 1u);
    EXPECT_EQ(Named(1, "Armour2").size(), 1u);
    EXPECT_TRUE(Named(0, "Box").empty());
    EXPECT_TRUE(Named(1, "Box").empty()) << "the empty box is removed too";
}

TEST_F(BoxTest, RefusesWhatNoDeathWouldSend) {
    StartOnline(3);
    // Eight entries are sent for seven slots; the eighth is dropped and the first seven stay.
    std::vector<Entry> eight(8, Entry{"GameProps/Props/Medical", -1, -1});
    Box* full = MakeBox(1, {40, 0, -40}, eight);
    EXPECT_EQ(MasterCopy(1, full)->SaveItem.size(), 7u) << "entries beyond the slots are dropped";
    // Every refused entry breaks one rule: a template that is not loot, a reserve of 10000, a
    // magazine of -2, and a path with no template. The last entry has 9999 and -1, the extremes
    // still allowed, and is the only one kept.
    Box* odd = MakeBox(1, {-40, 0, -40},
                       {{"Plane", -1, -1},
                        {"GameProps/Weapons/TestRifle", 10000, 5},
                        {"GameProps/Weapons/TestRifle", 3, -2},
                        {"GameProps/Weapons/Nothing", -1, -1},
                        {"GameProps/Weapons/TestRifle", 9999, -1}});
    EXPECT_EQ(MasterCopy(1, odd)->SaveItem, std::vector<std::string>{"GameProps/Weapons/TestRifle"});
    // Client 2 writes into client 1's box: refused on every copy.
    Box* foreign = MakeBox(1, {0, 0, -60}, {}, 2);
    for (size_t i = 0; i < 3; ++i) {
        int view = In(1, [&] { return foreign->GetComponent<net::NetworkView>()->ViewId(); });
        Box* copy =
            In(i, [&]() -> Box* { return Service(i).FindView(view)->gameObject().GetComponent<Box>(); });
        EXPECT_TRUE(copy->SaveItem.empty()) << "client " << i;
    }
}

TEST_F(BoxTest, OfflineCopiesItsTemplates) {
    StartOffline();
    Box* box = In(0, [&] {
        engine::GameObject* o = Ctx(0).Instantiate("GameProps/Props/Box", Vector3{5, 0, 5});
        return o->GetComponent<Box>();
    });
    // The contents must be in before the walker appears, since the first contact opens the box.
    // Both items turn up in the end, so a second call adds to the list and does not replace it.
    box->SetAIDropItemToBox({"GameProps/Weapons/TestRifle"});
    box->SetAIDropItemToBox({"GameProps/Props/Medical"});
    Walker(0, {5, 1, 5});
    Step(3);
    EXPECT_EQ(Named(0, "TestRifle").size(), 1u);
    EXPECT_EQ(Named(0, "Medical").size(), 1u);
    EXPECT_TRUE(Named(0, "Box").empty());
    EXPECT_EQ(Events(0, "box_open").size(), 1u);
}

}  // namespace
