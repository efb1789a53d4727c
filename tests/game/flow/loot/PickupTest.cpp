// Pickup: each kind of item taken into the right place (or left in the world) as one table,
// the one-pickup claim between clients (two pickers in one frame, with and without the master,
// a claim nobody answers), and the master's checks of drop requests.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"
#include "game/character/CharacterControl.h"
#include "game/flow/loot/WeaponData.h"
#include "game/flow/startup/RPCSender.h"
#include "tests/game/flow/loot/LootFixture.h"

namespace {

using engine::Vector3;
using game::CharacterControl;
using game::WeaponData;

// Drives pickups through a live character and item instead of calling the judging code alone. A
// test starts its clients, makes characters and an item within reach of one another, and steps
// frames so that the item enters pickItemList. It then picks inside In, which names the client the
// code runs for. Results are read twice, from the client's "pickup" trace events and from the
// character's own fields, so a wrong event and a wrong backpack both show. Client 0 makes the
// items and acts as the master online, and view ids tie its objects to the copies on other
// clients.
class PickupTest : public loottest::LootFixture {
  protected:
    // In a room the character goes through the network service, so the other clients get a copy of
    // it and the calling client's object is the one that may pick. Offline it is a plain local
    // object. Null comes back if nothing was made or the object has no CharacterControl, so
    // callers check before use.
    CharacterControl* MakeCharacter(size_t client, Vector3 at) {
        return In(client, [&]() -> CharacterControl* {
            engine::GameObject* o =
                InRoom(client)
                    ? Service(client).Instantiate("LootTest/Character", at, engine::Quaternion::identity())
                    : Ctx(client).Instantiate("LootTest/Character", at);
            return o ? o->GetComponent<CharacterControl>() : nullptr;
        });
    }
    // An item made where the loot comes from: the master's room object online, a local copy
    // offline.
    WeaponData* MakeItem(const std::string& path, Vector3 at) {
        return In(0, [&]() -> WeaponData* {
            engine::GameObject* o =
                InRoom(0) ? Service(0).InstantiateRoomObject(path, at, engine::Quaternion::identity())
                          : Ctx(0).Instantiate(path, at);
            return o ? o->GetComponent<WeaponData>() : nullptr;
        });
    }
    // The copy of the item with the same view on client i.
    WeaponData* CopyOn(size_t i, int view) {
        return In(i, [&]() -> WeaponData* {
            // An id with no view on this client gives null, which the tests read as the item being
            // gone there. Look the copy up again after stepping frames rather than keeping a
            // pointer across a possible removal.
            net::NetworkView* v = Service(i).FindView(view);
            return v ? v->gameObject().GetComponent<WeaponData>() : nullptr;
        });
    }
    // Fills a slot directly from the character's WeaponList, without a pickup, so no event is
    // traced. If the name is not in the list the slot keeps its former weapon and only the
    // ammunition changes, so a misspelt name does not fail here.
    static void Carry(CharacterControl& c, int slot, const std::string& name, int total = 0,
                      int magazine = 0) {
        for (auto& w : c.WeaponList)
            if (w.weaponName == name) c.backpackWeapons[static_cast<size_t>(slot)] = w;
        auto& s = c.backpackWeapons[static_cast<size_t>(slot)];
        if (s.weaponTransform) s.weaponTransform->gameObject().SetActive(true);
        // Written after the list entry was assigned to the slot, because that assignment would
        // overwrite the counts. Here totalAmmo is the reserve and magazine the loaded rounds.
        s.totalAmmo = total;
        s.magazine = magazine;
    }
    // Call it after Carry: it takes what the slot holds at this moment. The weapon and its index
    // are set together, since the cases depend on which slot counts as drawn.
    static void Draw(CharacterControl& c, int slot) {
        c.currentWeapon = c.backpackWeapons[static_cast<size_t>(slot)];
        c.currWeaponArrayIndex = slot;
    }
};

// Offline a pick is judged at once; one table of kinds and of the cases that leave the item.
TEST_F(PickupTest, EachKindGoesWhereItFitsOrStays) {
    using Setup = std::function<void(CharacterControl&)>;
    using Check = std::function<void(CharacterControl&, PickupTest&)>;
    // A null setup, tweak or check is skipped. The slot is compared with the event's "slot", with
    // -1 for kinds that go into no weapon slot, and it is not looked at when category is null.
    struct Case {
        const char* name;
        Setup setup;
        const char* item;
        std::function<void(WeaponData&)> tweak;
        const char* category;  // nullptr: the item stays
        int slot;
        Check check;
    };
    const std::vector<Case> cases = {
        {"a level-2 vest over a level-1 vest with 40 left",
         [](CharacterControl& c) {
             // A worn vest at 40 of 100. The new one starts full at 200, not 240, and the old one
             // must lie in the world still holding 40, so changing vests neither adds up nor
             // repairs armour.
             c.armourLevelNum = 1;
             c.armour = 40;
             c.armourMaxHP = 100;
         },
         "GameProps/Props/Armour2", nullptr, "vest", -1,
         [&](CharacterControl& c, PickupTest& t) {
             EXPECT_EQ(c.armour, 200.0f);
             EXPECT_EQ(c.armourMaxHP, 200.0f);
             EXPECT_EQ(c.armourLevelNum, 2);
             auto dropped = Named(0, "Armour1");
             // A fatal assertion inside a check leaves that lambda only. It protects the index
             // below, and the loop then goes on to the next case.
             ASSERT_EQ(dropped.size(), 1u) << "the replaced vest is dropped";
             EXPECT_EQ(dropped[0]->GetComponent<WeaponData>()->propHP, 40.0f);
         }},
        {"a helmet worn for the first time drops nothing", nullptr, "GameProps/Props/Heart3", nullptr,
         "helmet", -1,
         [&](CharacterControl& c, PickupTest& t) {
             EXPECT_EQ(c.heart, 300.0f);
             EXPECT_EQ(c.heartLevelNum, 3);
             EXPECT_TRUE(Named(0, "Heart1").empty());
         }},
        {"a vest of level 4", nullptr, "GameProps/Props/Armour2", [](WeaponData& d) { d.weaponLevel = 4; },
         nullptr, -1, [](CharacterControl& c, PickupTest&) { EXPECT_EQ(c.armourLevelNum, 0); }},
        {"a medical kit", nullptr, "GameProps/Props/Medical", nullptr, "medical", -1,
         [](CharacterControl& c, PickupTest&) { EXPECT_EQ(c.medicalCount, 1); }},
        {"the rifle slot 1 holds: only its reserve",
         [](CharacterControl& c) {
             // Slot 0 holds a different rifle, so an implementation that feeds the first rifle it
             // finds would fail. The item's 60 reserve rounds join the 10 in slot 1 to make 70,
             // while the 7 loaded rounds stay and the item's own magazine is not added.
             Carry(c, 0, "Rifle", 3, 3);
             Carry(c, 1, "TestRifle", 10, 7);
         },
         "GameProps/Weapons/TestRifle", nullptr, "ammo", 1,
         [&](CharacterControl& c, PickupTest& t) {
             EXPECT_EQ(c.backpackWeapons[1].totalAmmo, 70);
             EXPECT_EQ(c.backpackWeapons[1].magazine, 7);
             EXPECT_EQ(c.backpackWeapons[0].totalAmmo, 3);
             EXPECT_TRUE(Named(0, "Rifle").empty()) << "nothing dropped";
         }},
        {"a rifle into the free slot 0", nullptr, "GameProps/Weapons/TestRifle", nullptr, "weapon", 0,
         [](CharacterControl& c, PickupTest&) {
             // With a free slot the whole weapon is taken, 30 loaded and 60 in reserve, unlike the
             // case above where only the reserve moved. Its model must also be active and hang on
             // the left holster, the place for slot 0.
             EXPECT_EQ(c.backpackWeapons[0].weaponName, "TestRifle");
             EXPECT_EQ(c.backpackWeapons[0].magazine, 30);
             EXPECT_EQ(c.backpackWeapons[0].totalAmmo, 60);
             ASSERT_TRUE(c.backpackWeapons[0].weaponTransform);
             EXPECT_TRUE(c.backpackWeapons[0].weaponTransform->gameObject().activeSelf());
             EXPECT_EQ(c.backpackWeapons[0].weaponTransform->parent(), c.leftHolster.Get());
         }},
        {"both slots full, the melee weapon drawn: slot 0 replaced, not drawn",
         [](CharacterControl& c) {
             // Slot 2 is drawn but cannot take a gun, so the replacement falls back to slot 0. The
             // different counts, 5 in reserve and 3 loaded, show that they are not swapped on the
             // dropped item: the reserve becomes bulletCount and the loaded rounds useBullet.
             Carry(c, 0, "Rifle", 5, 3);
             Carry(c, 1, "TestRifle");
             Carry(c, 2, "TestAxe");
             Draw(c, 2);
         },
         "GameProps/Weapons/TestSniper", nullptr, "weapon", 0,
         [&](CharacterControl& c, PickupTest& t) {
             EXPECT_EQ(c.backpackWeapons[0].weaponName, "TestSniper");
             EXPECT_EQ(c.backpackWeapons[1].weaponName, "TestRifle");
             EXPECT_EQ(c.currentWeapon.weaponName, "TestAxe");
             auto dropped = Named(0, "Rifle");
             ASSERT_EQ(dropped.size(), 1u) << "the old rifle is dropped with its ammunition";
             EXPECT_EQ(dropped[0]->GetComponent<WeaponData>()->bulletCount, 5);
             EXPECT_EQ(dropped[0]->GetComponent<WeaponData>()->useBullet, 3);
         }},
        {"a weapon missing from WeaponList", nullptr, "GameProps/Weapons/TestRifle",
         [](WeaponData& d) { d.weaponName = "Mystery"; }, nullptr, -1,
         [](CharacterControl& c, PickupTest&) { EXPECT_TRUE(c.backpackWeapons[0].weaponName.empty()); }},
        {"a second copy of the melee weapon", [](CharacterControl& c) { Carry(c, 2, "TestAxe"); },
         "GameProps/Weapons/TestAxe", nullptr, nullptr, -1, nullptr},
        {"a melee weapon into slot 2", nullptr, "GameProps/Weapons/TestAxe", nullptr, "melee", 2,
         [](CharacterControl& c, PickupTest&) {
             EXPECT_EQ(c.backpackWeapons[2].weaponName, "TestAxe");
             EXPECT_EQ(c.backpackWeapons[2].weaponTransform->parent(), c.axeHolster.Get());
         }},
        {"a scope goes to the drawn scope rifle, not slot 0's",
         [](CharacterControl& c) {
             // Both rifles can show a scope, so the drawn slot decides. Drawing slot 1 tells this
             // rule apart from one that takes the first fitting slot.
             Carry(c, 0, "Rifle");
             Carry(c, 1, "TestRifle");
             Draw(c, 1);
         },
         "GameProps/Props/Aimpoint4X", nullptr, "scope", 1,
         [](CharacterControl& c, PickupTest&) {
             EXPECT_EQ(c.backpackWeapons[1].AimPointLevel, 1);
             EXPECT_TRUE(c.backpackWeapons[1].AimPoint->activeSelf());
             EXPECT_FALSE(c.backpackWeapons[0].AimPoint->activeSelf());
         }},
        {"a level-2 scope replaced drops the 6x one",
         [](CharacterControl& c) {
             Carry(c, 0, "TestRifle");
             // A fitted scope is two things, the level and the active AimPoint object, so both are
             // set by hand. In these cases the 2x scope is level 0, the 4x level 1 and the 6x
             // level 2, which is why the item dropped below is the 6x one.
             c.backpackWeapons[0].AimPointLevel = 2;
             c.backpackWeapons[0].AimPoint->SetActive(true);
         },
         "GameProps/Props/Aimpoint2X", nullptr, "scope", 0,
         [&](CharacterControl& c, PickupTest& t) {
             EXPECT_EQ(c.backpackWeapons[0].AimPointLevel, 0);
             EXPECT_EQ(Named(0, "Aimpoint6X").size(), 1u);
         }},
        {"a scope with no scope rifle", [](CharacterControl& c) { Carry(c, 0, "TestSniper"); },
         "GameProps/Props/Aimpoint2X", nullptr, nullptr, -1, nullptr},
        {"an ammunition box fitting nothing", [](CharacterControl& c) { Carry(c, 0, "TestSniper"); },
         "GameProps/Props/BulletBox5", nullptr, nullptr, -1, nullptr},
        {"an ammunition box with the melee weapon drawn fills the rifle slot",
         [](CharacterControl& c) {
             // The box adds 60 to the 4 in reserve, giving 64 in slot 1 although slot 2 is drawn.
             Carry(c, 1, "Rifle", 4, 0);
             Carry(c, 2, "TestAxe");
             Draw(c, 2);
         },
         // A box whose second type is unset (0, the melee type) must still go to the rifle.
         "GameProps/Props/BulletBox5", [](WeaponData& d) { d.weaponLevel = 0; }, "ammo", 1,
         [](CharacterControl& c, PickupTest&) { EXPECT_EQ(c.backpackWeapons[1].totalAmmo, 64); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clients and traces are emptied so that index 0 means this case's client and the event
        // counts below start from zero.
        clients.clear();
        traces.clear();
        StartOffline();
        CharacterControl* character = MakeCharacter(0, {0, 0, 0});
        ASSERT_NE(character, nullptr);
        if (c.setup) c.setup(*character);
        WeaponData* item = MakeItem(c.item, {0.5f, 0, 0});
        ASSERT_NE(item, nullptr);
        // Tweaked before the first step, so the item already has its changed values when it comes
        // into reach.
        if (c.tweak) c.tweak(*item);
        // The item announces itself to the character while frames run. Without these steps
        // pickItemList would be empty and PickFirstItem would have nothing to take.
        Step(2);
        ASSERT_EQ(character->pickItemList.size(), 1u) << "the item tells the character it is in reach";
        In(0, [&] { character->PickFirstItem(); });
        Step(2);
        auto pickups = Events(0, "pickup");
        if (c.category) {
            ASSERT_EQ(pickups.size(), 1u);
            EXPECT_EQ(pickups[0]["category"], c.category);
            EXPECT_EQ(pickups[0]["slot"], c.slot);
            // The item pointer is compared and not followed here, as a taken item may already be
            // destroyed.
            for (auto& listed : character->pickItemList)
                EXPECT_NE(listed.Get(), item) << "the taken item leaves the pick list (a drop may join it)";
        } else {
            EXPECT_TRUE(pickups.empty());
            ASSERT_EQ(character->pickItemList.size(), 1u) << "it stays in the world and in reach";
            EXPECT_TRUE(item->gameObject().activeSelf());
        }
        if (c.check) c.check(*character, *this);
    }
}

TEST_F(PickupTest, TwoPickersInOneFrameGetOnePickup) {
    for (bool withMaster : {false, true}) {
        SCOPED_TRACE(withMaster ? "the master among them" : "two other clients");
        clients.clear();
        traces.clear();
        StartOnline(3);
        // The first pass uses clients 1 and 2, the second 0 and 2, so the master is once a
        // bystander and once a picker.
        size_t a = withMaster ? 0 : 1, b = 2;
        CharacterControl* first = MakeCharacter(a, {0, 0, 0});
        CharacterControl* second = MakeCharacter(b, {0.5f, 0, 0});
        WeaponData* item = MakeItem("GameProps/Props/Medical", {0.2f, 0, 0});
        ASSERT_TRUE(first && second && item);
        // Read before the pick, while the item still exists. The id is what finds the same item on
        // the other clients.
        int view = In(0, [&] { return item->GetComponent<net::NetworkView>()->ViewId(); });
        Step(4);
        ASSERT_EQ(first->pickItemList.size(), 1u);
        ASSERT_EQ(second->pickItemList.size(), 1u);
        // On b's client, a's character stands on the item too, but only b's own lists it.
        int firstView = In(a, [&] { return first->GetComponent<net::NetworkView>()->ViewId(); });
        EXPECT_TRUE(In(b, [&] {
            return Service(b)
                .FindView(firstView)
                ->gameObject()
                .GetComponent<CharacterControl>()
                ->pickItemList.empty();
        }));
        // No frame runs between the two picks, so neither client can know of the other's claim
        // when it makes its own.
        In(a, [&] { first->PickFirstItem(); });
        In(b, [&] { second->PickFirstItem(); });
        // Checked before any step: the picker hides its copy without waiting for the master's
        // answer.
        EXPECT_FALSE(CopyOn(b, view)->gameObject().activeSelf()) << "hidden at once on the picker";
        Step(8);
        EXPECT_EQ(Events(a, "pickup").size(), 1u);
        EXPECT_TRUE(Events(b, "pickup").empty());
        EXPECT_EQ(first->medicalCount, 1);
        EXPECT_EQ(second->medicalCount, 0) << "the other backpack is unchanged";
        EXPECT_FALSE(second->pendingClaim) << "the lost claim is over";
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(CopyOn(i, view), nullptr) << "removed on client " << i;
        // Long enough to pass the 2 s wait for an unanswered claim, so a late timeout cannot hand
        // the loser a pickup either.
        Step(70);
        EXPECT_TRUE(Events(b, "pickup").empty());
    }
}

TEST_F(PickupTest, OnlyTheMasterAnswersClaimsAndSetsValues) {
    StartOnline(3);
    CharacterControl* picker = MakeCharacter(1, {0, 0, 0});
    WeaponData* item = MakeItem("GameProps/Weapons/TestRifle", {0.2f, 0, 0});
    int view = In(0, [&] { return item->GetComponent<net::NetworkView>()->ViewId(); });
    Step(4);
    // The master refuses this claim (the picker's character is dead as it sees it); client 2
    // answers it instead and rewrites the item's ammunition: both refused everywhere.
    int charView = In(1, [&] { return picker->GetComponent<net::NetworkView>()->ViewId(); });
    // Set on the master's copy alone and before the pick. The picker still believes itself alive
    // and sends its claim, which then stays open while client 2 answers. If the master granted it,
    // the pickup would be a proper one and the test would show nothing.
    In(0,
       [&] { Service(0).FindView(charView)->gameObject().GetComponent<CharacterControl>()->alive = false; });
    In(1, [&] { picker->PickFirstItem(); });
    In(2, [&] {
        net::NetworkView* v = Service(2).FindView(view);
        WeaponData* copy = v->gameObject().GetComponent<WeaponData>();
        // Sent to everyone, so the sender's own client must refuse it too, which the loop over
        // three clients below covers.
        game::RPCSender::CallRPC(v, copy, &WeaponData::ItemTaken, RemoteTarget::All, 1);
        game::RPCSender::CallRPC(v, copy, &WeaponData::SetDataValue, RemoteTarget::All, 500, 500);
    });
    Step(6);
    EXPECT_TRUE(Events(1, "pickup").empty()) << "a forged answer takes nothing";
    for (size_t i = 0; i < 3; ++i) {
        WeaponData* copy = CopyOn(i, view);
        ASSERT_NE(copy, nullptr) << "still in the world on client " << i;
        // The 60 rounds the item was made with, not the 500 that client 2 sent.
        EXPECT_EQ(copy->bulletCount, 60);
    }
}

TEST_F(PickupTest, AnUnansweredClaimShowsTheItemAgain) {
    StartOnline(2);
    CharacterControl* picker = MakeCharacter(1, {0, 0, 0});
    WeaponData* item = MakeItem("GameProps/Props/Medical", {0.2f, 0, 0});
    int view = In(0, [&] { return item->GetComponent<net::NetworkView>()->ViewId(); });
    Step(4);
    // As the master sees it, the picker's character is dead: the claim is refused, unanswered.
    int charView = In(1, [&] { return picker->GetComponent<net::NetworkView>()->ViewId(); });
    In(0,
       [&] { Service(0).FindView(charView)->gameObject().GetComponent<CharacterControl>()->alive = false; });
    In(1, [&] { picker->PickFirstItem(); });
    // The hidden item is inactive but still registered, so its view is found and the pointer can
    // be used after the wait.
    WeaponData* mine = CopyOn(1, view);
    Step(30);
    EXPECT_FALSE(mine->gameObject().activeSelf());
    // While the claim waits, "Pick" does nothing.
    In(1, [&] { picker->PickItem(*mine); });
    // Makes 62 frames since the claim, just past the 2 s wait. The second pick at frame 30 must
    // not restart that wait, or the item would still be hidden here.
    Step(32);
    EXPECT_TRUE(mine->gameObject().activeSelf()) << "shown again after 2 s";
    EXPECT_FALSE(picker->pendingClaim);
    EXPECT_TRUE(Events(1, "pickup").empty());
    EXPECT_NE(CopyOn(0, view), nullptr) << "still in the world";
}

TEST_F(PickupTest, TheMasterMakesOnlyTheDropsItAllows) {
    StartOnline(2);
    CharacterControl* picker = MakeCharacter(1, {0, 0, 0});
    MakeItem("GameProps/Props/Medical", {0.2f, 0, 0});
    Step(4);
    int charView = In(1, [&] { return picker->GetComponent<net::NetworkView>()->ViewId(); });
    auto drop = [&](const std::string& path, Vector3 at) {
        In(1, [&] {
            net::NetworkView* v = Service(1).FindView(charView);
            // The cast chooses the overload that carries ammunition, as CreatSceneObject also has
            // a shorter form. Both counts, 50000 and -3, lie outside the allowed range on purpose,
            // so an accepted drop also shows the clamping.
            game::RPCSender::CallRPC(
                v, picker,
                static_cast<void (CharacterControl::*)(const std::string&, Vector3, engine::Quaternion, int,
                                                       int)>(&CharacterControl::CreatSceneObject),
                RemoteTarget::MasterClient, path, at, engine::Quaternion::identity(), 50000, -3);
        });
        Step(3);
    };
    // Counted from the master's trace, where drops are made. The trace is not cleared during the
    // test, so the expected numbers are running totals.
    auto drops = [&] {
        size_t n = 0;
        for (auto& e : Events(0, "loot_spawn"))
            if (e["source"] == "drop") ++n;
        return n;
    };
    drop("GameProps/Weapons/TestRifle", {1, 0, 0});
    EXPECT_EQ(drops(), 0u) << "no pickup granted yet";
    In(1, [&] { picker->PickFirstItem(); });
    Step(4);
    ASSERT_EQ(Events(1, "pickup").size(), 1u);
    // These refusals must not use up the allowance from the pickup, since two drops still succeed
    // afterwards. The rifle is asked for at 6 here and at 1 later, so distance alone separates the
    // refused request from the accepted one.
    drop("GameProps/Weapons/TestRifle", {6, 0, 0});
    drop("Plane", {1, 0, 0});
    drop("GameProps/Weapons/Nothing", {1, 0, 0});
    EXPECT_EQ(drops(), 0u) << "6 away, not a loot template, unknown";
    drop("GameProps/Weapons/TestRifle", {1, 0, 0});
    ASSERT_EQ(drops(), 1u);
    // Looked up on client 1, so the clamped values are shown to have reached the other client and
    // not just the master's object.
    auto rifles = Named(1, "TestRifle");
    ASSERT_EQ(rifles.size(), 1u);
    EXPECT_EQ(rifles[0]->GetComponent<WeaponData>()->bulletCount, 9999) << "ammunition clamped";
    EXPECT_EQ(rifles[0]->GetComponent<WeaponData>()->useBullet, 0);
    // The first of these two is the second drop of the allowance and the next one exceeds it, so
    // the total stops at 2 instead of 3.
    drop("GameProps/Props/Aimpoint2X", {1, 0, 0});
    drop("GameProps/Props/Aimpoint2X", {1, 0, 0});
    EXPECT_EQ(drops(), 2u) << "two drops per pickup";
    // A dead character drops nothing, whatever it was granted.
    In(0, [&] {
        auto* c = Service(0).FindView(charView)->gameObject().GetComponent<CharacterControl>();
        // The allowance was used up above. Refilling it leaves the character's death as the reason
        // for the refusal.
        c->dropAllowance = 2;
        c->alive = false;
    });
    drop("GameProps/Props/Aimpoint2X", {1, 0, 0});
    EXPECT_EQ(drops(), 2u);
    // Another player cannot drop on this character's behalf.
    In(0,
       [&] { Service(0).FindView(charView)->gameObject().GetComponent<CharacterControl>()->alive = true; });
    // The character is alive again and the refilled allowance is unspent, so what differs now is
    // who asks: the master calls the method on its copy of client 1's character.
    In(0, [&] {
        net::NetworkView* v = Service(0).FindView(charView);
        auto* c = v->gameObject().GetComponent<CharacterControl>();
        c->CreatSceneObject("GameProps/Props/Aimpoint2X", {1, 0, 0}, engine::Quaternion::identity());
    });
    EXPECT_EQ(drops(), 2u);
}

}  // namespace
