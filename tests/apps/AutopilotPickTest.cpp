// What the autopilot picks up: only what adds to its kit. A pick that swaps (a scope onto a
// weapon that has one as good) drops the old item at its feet, where it would be picked again
// at once, over and over.
#include <gtest/gtest.h>

#include <string>

#include "apps/battle/autopilot/Autopilot.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "game/GameTypes.h"
#include "game/character/CharacterControl.h"
#include "game/flow/loot/WeaponData.h"
#include "tests/support/TestWorld.h"

namespace {

struct PickWorld {
    testsupport::TestWorld world{game::RegisterGameTypes};
    engine::Context& ctx = world.AddContext();
    engine::ContextScope scope{ctx};
    game::CharacterControl& me = ctx.CreateGameObject("Player").AddComponent<game::CharacterControl>();
    engine::GameObject& scopeModel = ctx.CreateGameObject("ScopeModel");

    PickWorld() {
        for (auto& slot : me.backpackWeapons) slot.weaponName.clear();
    }
    // Slot 0 holds `name` of `type`; a scope rifle gets its scope model, fitted or not.
    void Carry(const std::string& name, int type, bool scopeFitted, int scopeLevel) {
        auto& w = me.backpackWeapons[0];
        w.weaponName = name;
        w.weaponType = type;
        if (type == 5) w.AimPoint = &scopeModel;
        scopeModel.SetActive(scopeFitted);
        w.AimPointLevel = scopeLevel;
    }
    bool Wants(const std::string& name, int level, int id = 1) {
        engine::GameObject& go = ctx.CreateGameObject("Item");
        auto& item = go.AddComponent<game::WeaponData>();
        item.weaponName = name;
        item.weaponLevel = static_cast<uint8_t>(level);
        item.weaponID = static_cast<uint8_t>(id);
        return battle::Autopilot::Wanted(me, item);
    }
};

TEST(AutopilotPick, AScopeOnlyWhereItFitsAndImproves) {
    struct Case {
        const char* what;
        const char* weapon;
        int type;
        bool fitted;
        int fittedLevel;
        int itemLevel;
        bool wanted;
    };
    const Case cases[] = {
        {"scope rifle without a scope", "Rifle", 5, false, 0, 0, true},
        {"the same scope again (the swap loop)", "Rifle", 5, true, 1, 1, false},
        {"a weaker scope", "Rifle", 5, true, 2, 0, false},
        {"a stronger scope", "Rifle", 5, true, 1, 2, true},
        {"a weapon that takes no scope", "Pistol", 3, false, 0, 1, false},
        {"no weapon at all", "", 0, false, 0, 1, false},
    };
    for (const Case& c : cases) {
        PickWorld w;
        w.Carry(c.weapon, c.type, c.fitted, c.fittedLevel);
        EXPECT_EQ(w.Wants("AimPoint", c.itemLevel), c.wanted) << c.what;
    }
}

TEST(AutopilotPick, ArmourOnlyWhenBetterOrNoneLeft) {
    PickWorld w;
    w.me.armourLevelNum = 2;
    w.me.armour = 50;
    EXPECT_FALSE(w.Wants("Armour", 1));
    EXPECT_FALSE(w.Wants("Armour", 2));
    EXPECT_TRUE(w.Wants("Armour", 3));
    w.me.armour = 0;
    EXPECT_TRUE(w.Wants("Armour", 1));  // a spent vest is worth replacing by any
    EXPECT_TRUE(w.Wants("Medical", 0));
}

}  // namespace
