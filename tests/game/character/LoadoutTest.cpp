// Loadout: the item lists it takes and refuses, and what it gives a character: firearms in slots
// 0 and 1 in order, the melee weapon in slot 2, a full magazine and three in reserve, a scope
// level, vest and helmet at full points; a list the character cannot take changes nothing.
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/character/CharacterControl.h"
#include "game/character/Loadout.h"
#include "tests/support/TestWorld.h"

namespace {

using game::CharacterControl;
using game::Loadout;
using ::testing::HasSubstr;

// Parsing needs no character or world: it checks only the form of the text. Whether a character
// owns a weapon of that name, or can carry the whole list, is left to Apply.
TEST(Loadout, ParsesItemsAndRefusesMalformedOnes) {
    std::string error;
    auto l = Loadout::Parse("Rifle:2,Pistol,Axe,vest:2,helmet:1", &error);
    ASSERT_TRUE(l) << error;
    ASSERT_EQ(l->weapons.size(), 3u);
    EXPECT_EQ(l->weapons[0].name, "Rifle");
    EXPECT_EQ(l->weapons[0].scopeLevel, 2);
    EXPECT_EQ(l->weapons[1].name, "Pistol");
    // -1 means the item named no scope. It differs from level 0, which is an explicit request:
    // "Sniper:0" is refused further down for a weapon that takes no scope.
    EXPECT_EQ(l->weapons[1].scopeLevel, -1);
    EXPECT_EQ(l->vestLevel, 2);
    EXPECT_EQ(l->helmetLevel, 1);

    // Several rows sit just outside a limit: vest 0 and helmet 4 around the range 1 to 3, scope 3
    // and -1 around 0 to 2, and a name of 65 letters.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"", "empty list"},
        {"Rifle,,Axe", "an empty item"},
        {"Rifle,", "an empty item"},
        {"vest", "vest takes a level from 1 to 3"},
        {"vest:0", "vest takes a level from 1 to 3"},
        {"helmet:4", "helmet takes a level from 1 to 3"},
        {"vest:1,vest:2", "a second vest"},
        {"Rifle:3", "a scope level is 0, 1 or 2"},
        {"Rifle:-1", "a scope level is 0, 1 or 2"},
        {"Rifle:x", "a scope level is 0, 1 or 2"},
        {":1", "no name"},
        {"Ri fle", "a weapon name is letters"},
        {"../Rifle", "a weapon name is letters"},
        {std::string(65, 'R'), "a name too long"},
        {"A,A,A,A,A,A,A,A,A,A,A,A,A,A,A,A,A", "more than 16 items"},
    };
    for (const auto& [items, message] : bad) {
        SCOPED_TRACE(items);
        EXPECT_FALSE(Loadout::Parse(items, &error));
        EXPECT_THAT(error, HasSubstr("--loadout: "));
        EXPECT_THAT(error, HasSubstr(message));
    }
}

class LoadoutApply : public ::testing::Test {
  protected:
    LoadoutApply() {
        world.AddContext();
        owned = std::make_unique<CharacterControl>();  // objects need a current context
        auto add = [&](std::string name, int type, int clip) {
            CharacterControl::WeaponInfo w;
            w.weaponName = std::move(name);
            w.weaponType = type;
            w.clipSize = clip;
            owned->WeaponList.push_back(w);
        };
        // Type 0 is the melee weapon and the other three types count as firearms. Of the firearms
        // only Rifle is given a scope in these tests; Pistol and Sniper refuse one.
        add("Axe", 0, 0);
        add("Pistol", 3, 12);
        add("Rifle", 5, 30);
        add("Sniper", 2, 5);
    }
    // Uses EXPECT because ASSERT returns without a value and cannot stand in a function that
    // returns one. After a failed parse the test is marked failed and goes on with an empty
    // Loadout.
    Loadout Parse(const std::string& items) {
        std::string error;
        auto l = Loadout::Parse(items, &error);
        EXPECT_TRUE(l) << error;
        return l.value_or(Loadout{});
    }
    testsupport::TestWorld world;
    // Declared after world so that it is destroyed first, while the context it was made in still
    // exists.
    std::unique_ptr<CharacterControl> owned;
};

TEST_F(LoadoutApply, FillsTheSlotsByTypeWithFullMagazines) {
    std::string error;
    // Axe comes first in the list yet must land in slot 2, while the two firearms keep their list
    // order in slots 0 and 1.
    ASSERT_TRUE(Parse("Axe,Pistol,Rifle:1,vest:2,helmet:3").Apply(*owned, &error)) << error;
    const auto& slots = owned->backpackWeapons;
    EXPECT_EQ(slots[0].weaponName, "Pistol");
    EXPECT_EQ(slots[0].magazine, 12);
    // The reserve is three magazines on top of the loaded one: 3 * 12 = 36 here, 3 * 30 = 90 for
    // the rifle.
    EXPECT_EQ(slots[0].totalAmmo, 36);
    EXPECT_EQ(slots[1].weaponName, "Rifle");
    EXPECT_EQ(slots[1].magazine, 30);
    EXPECT_EQ(slots[1].totalAmmo, 90);
    EXPECT_EQ(slots[1].AimPointLevel, 1);
    EXPECT_EQ(slots[2].weaponName, "Axe");
    EXPECT_EQ(owned->armourLevelNum, 2);
    // Each level is worth 100 points, so vest 2 gives 200 and helmet 3 gives 300.
    EXPECT_EQ(owned->armour, 200.0f);
    EXPECT_EQ(owned->armourMaxHP, 200.0f);
    EXPECT_EQ(owned->heartLevelNum, 3);
    EXPECT_EQ(owned->heart, 300.0f);
}

TEST_F(LoadoutApply, RefusesWhatTheCharacterCannotTakeAndChangesNothing) {
    // The first two rows put acceptable items before the refused one, so applying items one by one
    // before checking the whole list would leave a vest or two firearms behind.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"vest:1,Rocket", "\"Rocket\" is not a weapon this character can carry"},
        {"Pistol,Rifle,Sniper", "a third firearm, \"Sniper\""},
        {"Axe,Axe", "a second melee weapon"},
        {"Pistol:1", "\"Pistol\" takes no scope"},
        {"Sniper:0", "\"Sniper\" takes no scope"},
    };
    for (const auto& [items, message] : cases) {
        SCOPED_TRACE(items);
        std::string error;
        EXPECT_FALSE(Parse(items).Apply(*owned, &error));
        EXPECT_THAT(error, HasSubstr(message));
        // "weapon name" is the text an unfilled slot holds. All rows share one character, so a
        // change left by one row would also show in the next.
        for (const auto& slot : owned->backpackWeapons) EXPECT_EQ(slot.weaponName, "weapon name");
        EXPECT_EQ(owned->armourLevelNum, 0);
        EXPECT_EQ(owned->armour, 0.0f);
    }
}

}  // namespace
