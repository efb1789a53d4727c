// The character's damage and death on one offline client: the helmet, vest and health split,
// poison, what no damage applies to, a death that runs once however many lethal values arrive,
// the end panel reported once, the rocket blast's victims and the kill credit.
#include <gtest/gtest.h>

#include <limits>

#include "engine/host/HostBridge.h"
#include "game/character/PhotonCharacterView.h"
#include "game/character/weapons/projectiles/BulletTrigger.h"
#include "game/opponents/AIMotor.h"
#include "tests/game/character/weapons/CharacterFixture.h"

namespace weaponstest {
namespace {

using game::CharacterControl;

// Adds an empty scene to the fixture's content and a helper that sets the three pools a hit
// drains. The tests read their results from the character's fields and from the traced events.
class CharacterDamageTest : public CharacterFixture {
  protected:
    // This static hides the base's, so the base set-up is called by name, and first, because it
    // provides the content that the new scene goes into.
    static void SetUpTestSuite() {
        CharacterFixture::SetUpTestSuite();
        // A waiting room of nothing but its name.
        Shared().content->AddScene("WaitScene", nlohmann::json::parse(R"({"objects": []})"), false);
    }
    // Points on the helmet live in `heart` and points on the vest in `armour`; the argument order
    // here is the order in which a normal hit uses them up.
    void Wear(CharacterControl& c, float helmet, float vest, float health) {
        c.heart = helmet;
        c.armour = vest;
        c.health = health;
    }
};

// A hit drains the helmet, then the vest, then health, each taking what the one before left over.
// With 10, 15 and 100 against 30, the helmet absorbs 10, the vest 15, and the last 5 bring health
// to 95.
TEST_F(CharacterDamageTest, SplitTable) {
    struct Case {
        const char* what;
        float helmet, vest, health, damage;
        const char* killer;
        float wantHelmet, wantVest, wantHealth;
    };
    // The killer string also selects the rule: "posion", in exactly that spelling, leaves helmet
    // and vest alone and takes the full 30 from health, 100 to 70.
    for (Case c : {Case{"helmet, vest, then health", 10, 15, 100, 30, "Bot1", 0, 0, 95},
                   Case{"helmet takes it all", 50, 15, 100, 30, "Bot1", 20, 15, 100},
                   Case{"vest takes the rest", 10, 100, 100, 30, "Bot1", 0, 80, 100},
                   Case{"nothing worn", 0, 0, 100, 30, "Bot1", 0, 0, 70},
                   Case{"poison skips both", 100, 200, 100, 30, "posion", 100, 200, 70}}) {
        SCOPED_TRACE(c.what);
        // Every row sets all three pools again and clears the trace, so nothing left by the
        // previous row can alter the split or the count of one event.
        Wear(*shooter, c.helmet, c.vest, c.health);
        trace.clear();
        shooter->TakeDamage(c.damage, c.killer);
        EXPECT_FLOAT_EQ(shooter->heart, c.wantHelmet);
        EXPECT_FLOAT_EQ(shooter->armour, c.wantVest);
        EXPECT_FLOAT_EQ(shooter->health, c.wantHealth);
        EXPECT_EQ(shooter->killerName, c.killer);
        auto damage = Events("damage");
        ASSERT_EQ(damage.size(), 1u);
        EXPECT_EQ(damage[0]["source"], c.killer);
        EXPECT_EQ(damage[0]["amount"], c.damage);
        // The traced pairs are the value before and the value after the hit. The table uses small
        // whole numbers, which survive the trip from float to JSON exactly.
        EXPECT_EQ(damage[0]["helmet"], nlohmann::json::array({c.helmet, c.wantHelmet}));
        EXPECT_EQ(damage[0]["vest"], nlohmann::json::array({c.vest, c.wantVest}));
        EXPECT_EQ(damage[0]["health"], nlohmann::json::array({c.health, c.wantHealth}));
    }
}

// A refused hit must leave no sign at all: health, helmet, the recorded killer and the trace stay
// as they were.
TEST_F(CharacterDamageTest, NoDamageAppliesToTheDeadOrInTheWaitingRoomOrWhenNotANumber) {
    struct Case {
        const char* what;
        float health, damage;
    };
    // NaN makes every ordered comparison false, so a check such as `damage <= 0` would let it
    // through and turn health into NaN. A negative value would heal if it were simply subtracted.
    for (Case c :
         {Case{"dead", 0, 30}, Case{"not a number", 100, std::numeric_limits<float>::quiet_NaN()},
          Case{"infinite", 100, std::numeric_limits<float>::infinity()}, Case{"negative", 100, -30}}) {
        SCOPED_TRACE(c.what);
        Wear(*shooter, 10, 10, c.health);
        // The name set here differs from both sources used below, so a refused hit that still
        // wrote its killer would show.
        shooter->killerName = "Bot1";
        trace.clear();
        // Both routes are tried, the poison source and an ordinary one, since they split damage
        // differently and each has to refuse.
        shooter->TakeDamage(c.damage, "posion");
        shooter->TakeDamage(c.damage, "Bot2");
        EXPECT_FLOAT_EQ(shooter->health, c.health);
        EXPECT_FLOAT_EQ(shooter->heart, 10);
        EXPECT_EQ(shooter->killerName, "Bot1") << "the killer is kept";
        EXPECT_TRUE(Events("damage").empty());
    }
    // The refusal here depends on the loaded scene, not on the character: a fresh one with 100
    // health would otherwise drop to 70. An empty killer name shows that the hit stopped before
    // recording its source.
    ctx->LoadSceneNow("WaitScene");
    CharacterControl& waiting = SpawnCharacter("Waiting", {0, 0, 0});
    Step();
    waiting.TakeDamage(30, "Bot1");
    EXPECT_FLOAT_EQ(waiting.health, 100);
    EXPECT_TRUE(waiting.killerName.empty());
}

TEST_F(CharacterDamageTest, TwoLethalValuesRunOneDeathAndTheEndPanelReportsOnce) {
    game::PhotonCharacterView* view = shooter->_photonChar.Get();
    ASSERT_NE(view, nullptr);
    // Health arrives through the view in this test and not through TakeDamage, so nothing else
    // would fill in the killer that the death event reports.
    shooter->killerName = "Bot1";
    // Both values are below zero. The first kills, and the second reaches a character that is
    // already dead and must not start a second death.
    view->UpdateHP(-5);
    view->UpdateHP(-20);
    EXPECT_FALSE(shooter->alive);
    auto deaths = Events("death");
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0]["killer"], "Bot1");
    EXPECT_EQ(deaths[0]["local"], true);

    // Online end panel without a match controller: the fixed rank is kept; reported once.
    auto statistics = [&] {
        // Counts the statistic calls among the host's recorded calls; each comparison adds 0 or 1.
        int n = 0;
        for (auto& call : engine::HostBridge::Of(*ctx).Calls())
            n += call.kind == engine::HostCall::Kind::Statistic;
        return n;
    };
    // The rank is set by hand and has to come back as 37 in the event.
    shooter->rank = 37;
    shooter->KillCount = 2;
    // The second call must add neither a statistic nor a match_end event, which the two counts of
    // one below check.
    shooter->EndPanel();
    shooter->EndPanel();
    EXPECT_EQ(statistics(), 1);
    auto ends = Events("match_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["rank"], 37);
    EXPECT_EQ(ends[0]["score"], 67);
    EXPECT_EQ(ends[0]["caption"], "Bot1");
    EXPECT_EQ(ends[0]["winner"], false);
}

// The blast goes off at the shooter's own position, with the victim and both bots 2 away on
// different sides, so distance alone can't explain who is spared.
TEST_F(CharacterDamageTest, ABlastHurtsBotsAndOtherPlayersButNeverItsOwner) {
    CharacterControl& victim = SpawnCharacter("Victim", {2, 0, 0});
    engine::GameObject& liveBot = Box("LiveBot", {-2, 1, 0}, {1, 2, 1}, "Enemy");
    liveBot.AddComponent<game::AIMotor>().HP = 100;
    liveBot.AddComponent<HitRecorder>();
    engine::GameObject& deadBot = Box("DeadBot", {0, 1, 2}, {1, 2, 1}, "Enemy");
    // A bot with no HP left must not receive the damage message, although it stands as near as the
    // live one.
    deadBot.AddComponent<game::AIMotor>().HP = 0;
    deadBot.AddComponent<HitRecorder>();
    Step();
    engine::GameObject* blast = ctx->Instantiate("Weapons/Blast", engine::Vector3{0, 1, 0});
    ASSERT_NE(blast, nullptr);
    // The owner is matched by name, so this has to equal the shooter's playerName, and it is set
    // before any frame runs on the blast.
    blast->GetComponent<game::BulletTrigger>()->Init("Shooter");
    Step(3);
    EXPECT_FLOAT_EQ(shooter->health, 100) << "the blast spares its owner";
    EXPECT_LE(victim.health, 0);
    EXPECT_EQ(victim.killerName, "Shooter");
    auto& hits = liveBot.GetComponent<HitRecorder>()->hits;
    // Three frames pass, yet the bot is hit once: a blast must not strike the same target again on
    // later frames.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Damage, 10000);
    EXPECT_EQ(hits[0].ID, "Shooter");
    // Unlike a rifle shot, whose package carries the shooter's name as Team, the blast leaves Team
    // empty.
    EXPECT_TRUE(hits[0].Team.empty());
    EXPECT_TRUE(deadBot.GetComponent<HitRecorder>()->hits.empty());
}

TEST_F(CharacterDamageTest, PracticeLoadoutFillsSlotsAndArmourThroughTheSlotCode) {
    // The loadout "Rifle:2,vest:2,helmet:1" as the host applies it.
    ASSERT_TRUE(shooter->FillWeaponSlot(1, "Rifle", 2));
    ASSERT_TRUE(shooter->FillWeaponSlot(2, "Axe"));
    // The flag picks the piece, false for the vest and true for the helmet. Each level is worth
    // 100 points here: level 2 gives 200 and level 1 gives 100.
    ASSERT_TRUE(shooter->FillArmourSlot(false, 2));
    ASSERT_TRUE(shooter->FillArmourSlot(true, 1));
    const auto& rifle = shooter->backpackWeapons[1];
    EXPECT_EQ(rifle.weaponName, "Rifle");
    EXPECT_EQ(rifle.magazine, 30);
    EXPECT_EQ(rifle.totalAmmo, 90);
    EXPECT_EQ(rifle.AimPointLevel, 2);
    EXPECT_TRUE(rifle.AimPoint->activeSelf());
    // The holster follows the slot, not the weapon: the template keeps this rifle under the left
    // holster, and filling slot 1 moves it to the right one.
    EXPECT_EQ(rifle.holsterPosition.Get(), shooter->rightHolster.Get());
    EXPECT_EQ(rifle.weaponTransform->parent(), shooter->rightHolster.Get());
    EXPECT_TRUE(shooter->IsScoped(rifle));
    EXPECT_EQ(shooter->backpackWeapons[2].weaponName, "Axe");
    EXPECT_FLOAT_EQ(shooter->armour, 200);
    EXPECT_FLOAT_EQ(shooter->heart, 100);
    EXPECT_EQ(shooter->armourLevelNum, 2);
    EXPECT_EQ(shooter->heartLevelNum, 1);
    // What no slot takes changes nothing.
    struct Case {
        int slot;
        const char* name;
        int scope;
    };
    // In turn: an axe in a firearm slot, a firearm in the axe slot, a scope on the RPG, a scope
    // level above the rifle's 2, an unknown name, and a slot past the three that can be filled.
    for (Case c : {Case{0, "Axe", -1}, Case{2, "Rifle", -1}, Case{0, "RPG", 1}, Case{0, "Rifle", 3},
                   Case{0, "Bazooka", -1}, Case{3, "Rifle", -1}}) {
        SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(c.slot));
        EXPECT_FALSE(shooter->FillWeaponSlot(c.slot, c.name, c.scope));
    }
    EXPECT_EQ(shooter->backpackWeapons[0].weaponName, "Rifle") << "slot 0 keeps the template's rifle";
    EXPECT_FALSE(shooter->FillArmourSlot(false, 4));
    // Then a hit of 350 empties helmet and vest and takes the rest from health.
    shooter->TakeDamage(350, "Other");
    EXPECT_FLOAT_EQ(shooter->heart, 0);
    EXPECT_FLOAT_EQ(shooter->armour, 0);
    // Of the 350, the helmet takes 100 and the vest 200, so 50 remain and health goes from 100 to
    // 50.
    EXPECT_FLOAT_EQ(shooter->health, 50);
}

TEST_F(CharacterDamageTest, KillCreditCountsOnEveryCopyAndTracesOnTheLocalOne) {
    shooter->AddKillCount();
    shooter->AddKillCount();
    EXPECT_EQ(shooter->KillCount, 2);
    auto credits = Events("kill_credit");
    ASSERT_EQ(credits.size(), 2u);
    // The traced number is the running total after the credit, so the second event says 2.
    EXPECT_EQ(credits[1]["kills"], 2);
}

}  // namespace
}  // namespace weaponstest
