// The legacy player on a small fixture built in code: movement with scripted input, the weapon
// tables, the health split, death and end panels, and the offline poison and bomb blast.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/SphereCollider.h"
#include "game/GameTypes.h"
#include "game/flow/loot/WeaponData.h"
#include "game/legacy/BombBoomOffline.h"
#include "game/legacy/DuQuanTriggerOffline.h"
#include "game/legacy/PlayerMoveControl.h"
#include "game/legacy/PlayerMoveControlOffline.h"
#include "game/legacy/tanks/TankControlOffline.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vector3;
using game::LegacyPlayer;
using game::PlayerMoveControlOffline;

// Gives each test its own world with one context, scripted input and a recording of the trace. A
// typical test builds a player with Player(), sets fields or input, steps frames, then reads the
// fields back or asks Events() what was traced. gtest builds a new fixture object per test, so
// frame counts and recorded lines start afresh.
class LegacyFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        world_ = std::make_unique<testsupport::TestWorld>(game::RegisterGameTypes);
        ctx_ = &world_->AddContext(3);
        ctx_->Log().SetCapture(true);
        // Each trace line has to be one complete JSON value, because parse throws on anything
        // else. The lambda writes into this fixture's trace_, which a test may clear between its
        // cases.
        ctx_->Trace().SetSink(
            [this](const std::string& line) { trace_.push_back(nlohmann::json::parse(line)); });
    }
    engine::ScriptedInput& Input() { return ctx_->GetSystem<engine::InputSystem>().Script(); }
    // A press of "Medical" in the next frame, released in the one after.
    void TapMedical() {
        // The press is scripted by frame number, so it has to name a frame that has not run yet.
        // The first step runs the press and the second the release, which leaves the button up for
        // a following call.
        Input().Tap("Medical", NextFrame());
        ctx_->StepFrames(2);
    }
    int NextFrame() const { return ctx_->FrameCount() + 1; }
    // Returns copies in the order they were traced, so a result stays valid after trace_ grows or
    // is cleared. A line without "kind" counts as having an empty one.
    std::vector<nlohmann::json> Events(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (auto& e : trace_)
            if (e.value("kind", std::string()) == kind) out.push_back(e);
        return out;
    }
    // An offline legacy player with a body at `at`, started.
    PlayerMoveControlOffline& Player(Vector3 at = {0, 50, 0}) {
        engine::GameObject& go = ctx_->CreateGameObject("LegacyOffline0");
        go.SetTag("Player");
        go.transform().SetPosition(at);
        auto& body = go.AddComponent<engine::CharacterController>();
        body.radius = 0.4f;
        body.height = 1.8f;
        // Half of the height 1.8, so the capsule's lower end sits at the object's position and a
        // test can place the feet directly.
        body.center = {0, 0.9f, 0};
        auto& p = go.AddComponent<PlayerMoveControlOffline>();
        // The first frame runs here so that the player has started before a test changes its
        // fields. Tests that count frames have to include this one.
        ctx_->StepFrame();
        return p;
    }
    // A floor under the origin.
    void Floor(float top = 0) {
        engine::GameObject& floor = ctx_->CreateGameObject("Floor");
        // The box is 1 thick, so its centre lies half a unit below the surface: top 0 gives a box
        // from -1 to 0.
        floor.transform().SetPosition({0, top - 0.5f, 0});
        floor.AddComponent<engine::BoxCollider>().size = {200, 1, 200};
    }
    // A loot item with the given tag and values, as the overlay shadows it.
    engine::GameObject& Item(const std::string& tag, int id, int level = 0, int bullets = 30,
                             int magazine = 30) {
        engine::GameObject& go = ctx_->CreateGameObject("Item");
        go.SetTag(tag);
        auto& data = go.AddComponent<game::WeaponData>();
        // Id and level are stored as bytes, so arguments have to stay within 0 to 255 or they
        // wrap.
        data.weaponID = static_cast<uint8_t>(id);
        data.weaponLevel = static_cast<uint8_t>(level);
        data.weaponDamage = 24.9f;
        data.useBullet = magazine;
        data.bulletCount = bullets;
        data.fireTime = 0.1f;
        return go;
    }

    std::unique_ptr<testsupport::TestWorld> world_;
    engine::Context* ctx_ = nullptr;
    std::vector<nlohmann::json> trace_;
};

// --- Movement -------------------------------------------------------------------------------------

TEST_F(LegacyFixture, GroundedGraceLastsHalfASecondAndGroundResetsIt) {
    PlayerMoveControlOffline& p = Player({0, 500, 0});  // nothing below: falling
    int firstAirborne = 0;
    // Counting starts at 2 because Player() has already run one frame. The loop ends at the first
    // airborne frame; if none comes by frame 30, firstAirborne stays 0 and the lower bound below
    // fails.
    for (int frame = 2; frame <= 30 && !firstAirborne; ++frame) {
        ctx_->StepFrame();
        // Ties the flag to the timer in both directions on every frame, so neither an early nor a
        // late switch goes unnoticed.
        EXPECT_EQ(p.isGround, p.fallTimer < 0.5f) << "frame " << frame;
        if (p.fallTimer < 0.49f) {
            EXPECT_TRUE(p.isGround) << "frame " << frame;
        }
        if (!p.isGround) firstAirborne = frame;
    }
    // Half a second of frames, give or take the float sum of the frame times.
    EXPECT_GE(firstAirborne, 15);
    // At 30 frames a second, 15 frames add up to 0.5 s. The sum of fifteen float steps may land
    // just under 0.5, which costs one more frame.
    EXPECT_LE(firstAirborne, 16);
    // Touching ground resets the timer at once.
    Floor(p.transform().position().y - 0.01f);
    // The floor's surface was put 0.01 under the player's current height, so the next fall step
    // reaches it.
    ctx_->StepFrames(2);
    EXPECT_TRUE(p.isGround);
    EXPECT_EQ(p.fallTimer, 0);
}

TEST_F(LegacyFixture, SprintRunsForwardAtOnePointTwoWithTheWeaponAwayWhateverTheStick) {
    Floor();
    PlayerMoveControlOffline& p = Player({0, 0.05f, 0});
    p.canShoot = true;
    // The stick is pulled back on purpose: vertical has to end at 1 in spite of it, which shows
    // that sprinting overrides the axis.
    Input().SetAxis("Vertical", -1);
    Input().Press("Fast");
    ctx_->StepFrames(3);
    // The normal speed of 5 times 1.2. After the release below, a single frame brings it back to
    // 5.
    EXPECT_FLOAT_EQ(p.moveSpeed, 6.0f);
    EXPECT_EQ(p.vertical, 1);
    EXPECT_EQ(p.horizontal, 0);
    EXPECT_FALSE(p.canShoot);
    EXPECT_GT(p.transform().position().z, 0.1f) << "forward, not back";
    Input().Release("Fast");
    ctx_->StepFrame();
    EXPECT_FLOAT_EQ(p.moveSpeed, 5.0f);
}

TEST_F(LegacyFixture, AStandingJumpWithoutStickRisesStraightUp) {
    Floor();
    PlayerMoveControlOffline& p = Player({0, 0.05f, 0});
    ctx_->StepFrames(3);
    const Vector3 before = p.transform().position();
    p.SetStandJumpOn();
    ctx_->StepFrame();
    const Vector3 after = p.transform().position();
    // With no stick there is no horizontal direction to jump in, so a calculation that divides by
    // its length would give NaN. The assert stops here before such a position reaches the
    // comparisons.
    ASSERT_TRUE(std::isfinite(after.x) && std::isfinite(after.y) && std::isfinite(after.z));
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    EXPECT_NEAR(after.z, before.z, 1e-4f);
    EXPECT_GT(after.y, before.y);
    p.SetStandJumpDown();
    EXPECT_FALSE(p.isStandJump);
}

TEST_F(LegacyFixture, CrosshairSpreadFollowsTheTable) {
    PlayerMoveControlOffline& p = Player();
    // Firing a gun: toward 15 by 5 a frame.
    p.isShoot = true;
    // From 0 the spread goes 5, 10, 15, and the fourth frame shows that it stops at 15 instead of
    // overshooting.
    for (float expected : {5.0f, 10.0f, 15.0f, 15.0f}) {
        ctx_->StepFrame();
        // Set again after each step so that the next one also starts as a firing frame, whatever
        // the step did to the flag.
        p.isShoot = true;
        EXPECT_FLOAT_EQ(p.aimOffsetValue, expected);
    }
    // Standing still: toward 0 by 1.5.
    p.isShoot = false;
    ctx_->StepFrame();
    // One idle frame takes 1.5 off the 15 reached above.
    EXPECT_FLOAT_EQ(p.aimOffsetValue, 13.5f);
    // Moving: toward 5 by 3.
    Input().SetAxis("Horizontal", 1);
    // One moving frame gives 13.5 - 3 = 10.5 and two give 7.5. The bound accepts either, so it
    // does not depend on the axis taking effect in the very first frame.
    ctx_->StepFrames(2);
    EXPECT_LE(p.aimOffsetValue, 10.5f);
    ctx_->StepFrames(5);
    // From 7.5 a step of 3 would pass the target, so the value has to stop at 5 exactly and stay
    // there.
    EXPECT_FLOAT_EQ(p.aimOffsetValue, 5.0f);
}

TEST_F(LegacyFixture, ReleasingFreeLookRestoresShootingOnlyWithASlotDrawn) {
    PlayerMoveControlOffline& p = Player();
    for (bool drawn : {false, true}) {
        SCOPED_TRACE(drawn);
        p.weapon01IsUse = drawn;
        // Cleared for both cases, so a true value at the end can come only from releasing free
        // look. The same player runs through both, first with no slot drawn and then with slot 0.
        p.canShoot = false;
        Input().Press("LookAround");
        ctx_->StepFrame();
        EXPECT_TRUE(p.lookAround);
        Input().Release("LookAround");
        ctx_->StepFrame();
        EXPECT_FALSE(p.lookAround);
        EXPECT_EQ(p.canShoot, drawn);
    }
}

// --- Weapons --------------------------------------------------------------------------------------

TEST_F(LegacyFixture, GunPickUpsFillSlotsAddReserveAndReplaceTheDrawnOne) {
    PlayerMoveControlOffline& p = Player();
    p.TakeItem(Item("Weapon", 2, 0, 60));  // slot 0
    EXPECT_EQ(p.weaponIDs[0], 2);
    EXPECT_EQ(p.weaponBulletCount[0], 60);
    // A marker value: if picking up the same gun touched the magazine, the 7 would change. Only
    // the reserve may grow, from 60 to 90.
    p.realUseBullet[0] = 7;
    p.TakeItem(Item("Weapon", 2, 0, 30));  // same id: reserve only
    EXPECT_EQ(p.weaponBulletCount[0], 90);
    EXPECT_EQ(p.realUseBullet[0], 7);
    p.TakeItem(Item("Weapon", 3, 0, 20));  // slot 1
    EXPECT_EQ(p.weaponIDs[1], 3);
    // Both full, melee drawn: slot 0 with an empty magazine.
    p.weapon03IsUse = true;
    p.TakeItem(Item("Weapon", 5, 0, 10));
    EXPECT_EQ(p.weaponIDs[0], 5);
    EXPECT_EQ(p.realUseBullet[0], 0);
    // Both full, slot 1 drawn: slot 1 replaced and the gun change runs.
    p.weapon03IsUse = false;
    p.weapon02IsUse = true;
    // useWeaponID is the slot index, not the gun's id, and has to agree with weapon02IsUse for
    // slot 1 to count as drawn. canShoot starts true so that the false below can be put down to
    // the gun change.
    p.useWeaponID = 1;
    p.canShoot = true;
    p.TakeItem(Item("Weapon", 1, 0, 12));
    EXPECT_EQ(p.weaponIDs[1], 1);
    EXPECT_FALSE(p.canShoot);
    // The rocket gets its one round.
    p.TakeItem(Item("Weapon", 8, 0, 3));
    EXPECT_EQ(p.realUseBullet[1], 1);
}

TEST_F(LegacyFixture, VestAndHelmetLevelsGiveTheirPointsAndMedkitsWaitTheirCoolDown) {
    PlayerMoveControlOffline& p = Player();
    struct Case {
        const char* tag;
        int level;
        float points;
    };
    // The order matters: the level 1 vest comes after the level 2 one, so arHp has to go from 200
    // down to 100. That shows a pick-up sets the points and neither adds them nor keeps the higher
    // value.
    for (const Case& c : {Case{"Armour", 2, 200}, Case{"Heart", 3, 300}, Case{"Armour", 1, 100}}) {
        SCOPED_TRACE(std::string(c.tag) + std::to_string(c.level));
        p.TakeItem(Item(c.tag, 0, c.level));
        const bool vest = std::string(c.tag) == "Armour";
        EXPECT_FLOAT_EQ(vest ? p.arHp : p.heartHP, c.points);
        EXPECT_FLOAT_EQ(vest ? p.armourMaxHP : p.heartMaxHP, c.points);
    }
    // Medkit: none carried, full health, and within the cool-down all refuse.
    p.Hp = 50;
    TapMedical();
    EXPECT_FLOAT_EQ(p.Hp, 50);
    p.TakeItem(Item("Medical", 0));
    EXPECT_EQ(p.medical, 1);
    TapMedical();
    EXPECT_FLOAT_EQ(p.Hp, 100);
    EXPECT_EQ(p.medical, 0);
    // Carried during the cool-down. The refused tap must not use it up, because the heal at the
    // end of the test relies on this same medkit.
    p.TakeItem(Item("Medical", 0));
    p.Hp = 40;
    TapMedical();
    EXPECT_FLOAT_EQ(p.Hp, 40) << "within 15 s of the last one";
    // 15 seconds at 30 frames each. The frames of the taps come on top, so the wait ends a little
    // after the cool-down rather than right on its edge.
    ctx_->StepFrames(15 * 30);
    EXPECT_FALSE(p.isMedicalCold);
    TapMedical();
    EXPECT_FLOAT_EQ(p.Hp, 100);
}

TEST_F(LegacyFixture, AnEmptyGunNeverFiresAndReloadMovesWhatFits) {
    PlayerMoveControlOffline& p = Player();
    // The slot is filled by hand instead of through TakeItem(), so drawn flag, slot index and all
    // three ammunition values have to be set together.
    p.weaponIDs[0] = 1;
    p.weapon01IsUse = true;
    p.useWeaponID = 0;
    p.useBullet[0] = 30;
    p.realUseBullet[0] = 0;
    p.weaponBulletCount[0] = 0;
    // Ending free look allows shooting again in the frame "Fire" is pressed; the gun stays silent.
    Input().Press("LookAround");
    ctx_->StepFrame();
    Input().Release("LookAround");
    Input().Press("Fire");
    ctx_->StepFrames(3);
    // Exactly 0 also rules out a count that drops below zero without a shot being traced.
    EXPECT_EQ(p.realUseBullet[0], 0);
    EXPECT_TRUE(Events("legacy_shot").empty());
    // Reload: 30 / 10 / 25 -> 30 / 5.
    p.realUseBullet[0] = 10;
    p.weaponBulletCount[0] = 25;
    // Called directly, without waiting for an animation. The magazine of 30 holds 10, so 20 of the
    // 25 in reserve move over and 5 remain.
    p.ReloadAniEvent();
    EXPECT_EQ(p.realUseBullet[0], 30);
    EXPECT_EQ(p.weaponBulletCount[0], 5);
    EXPECT_TRUE(p.canShoot);
}

TEST_F(LegacyFixture, FireModesSpendOneRoundPerShotAndTheScopeEndsAtAShot) {
    PlayerMoveControlOffline& p = Player();
    struct Case {
        int id;
        bool holdFires;  // holding "Fire" keeps firing
    };
    for (const Case& c : {Case{1, false}, Case{2, true}, Case{5, false}}) {
        SCOPED_TRACE(c.id);
        // Shots are counted per case, so lines from the case before have to go first.
        trace_.clear();
        p.weaponIDs[0] = c.id;
        p.weapon01IsUse = true;
        p.useWeaponID = 0;
        p.useBullet[0] = 30;
        p.realUseBullet[0] = 30;
        // Shorter than a frame of 1/30 s, so the interval does not limit the rate and an automatic
        // can fire on each frame "Fire" is held.
        p.fireTime[0] = 0.01f;
        p.canShoot = true;
        // Only the id 5 case starts scoped in, since it is the one that checks that a shot ends
        // the scope.
        p.isAim = c.id == 5;
        Input().Press("Fire");
        ctx_->StepFrames(6);
        Input().Release("Fire");
        ctx_->StepFrame();
        const size_t shots = Events("legacy_shot").size();
        if (c.holdFires) {
            // Six frames are held. At least five shots are asked for, which leaves room for one
            // frame without a shot.
            EXPECT_GE(shots, 5u);
        } else {
            EXPECT_EQ(shots, 1u);
        }
        // Ties the magazine to the trace: each traced shot has to cost one round, however many
        // were fired.
        EXPECT_EQ(p.realUseBullet[0], 30 - static_cast<float>(shots));
        if (c.id == 5) {
            EXPECT_FALSE(p.isAim);
        }
    }
}

TEST_F(LegacyFixture, AnAutomaticThatEmptiesReloadsItselfAndTheRocketRefillsAfterItsInterval) {
    PlayerMoveControlOffline& p = Player();
    // Overwrites slot 0 completely, so the second gun inherits nothing from the first. Id 8 gets a
    // magazine size of 1, the others 30.
    auto draw = [&](int id, float magazine, float reserve, float interval) {
        p.weaponIDs[0] = id;
        p.weapon01IsUse = true;
        p.useWeaponID = 0;
        p.useBullet[0] = id == 8 ? 1 : 30;
        p.realUseBullet[0] = magazine;
        p.weaponBulletCount[0] = reserve;
        p.fireTime[0] = interval;
        p.canShoot = true;
    };
    // Three rounds against six held frames: the magazine runs dry while "Fire" is still down, so
    // exactly three shots may be traced.
    draw(3, 3, 10, 0.01f);
    Input().Press("Fire");
    ctx_->StepFrames(6);
    Input().Release("Fire");
    ctx_->StepFrame();
    EXPECT_EQ(Events("legacy_shot").size(), 3u);
    EXPECT_EQ(p.realUseBullet[0], 0);
    EXPECT_TRUE(p.isReload) << "reserve left: the reload starts by itself";
    EXPECT_FALSE(p.canShoot);

    trace_.clear();
    draw(8, 1, 2, 0.5f);
    Input().Tap("Fire", NextFrame());
    ctx_->StepFrames(2);
    ASSERT_EQ(Events("legacy_shot").size(), 1u);
    EXPECT_EQ(p.realUseBullet[0], 0);
    EXPECT_TRUE(p.isRPGShoot);
    // The interval of 0.5 s is 15 frames. These ten and the two above make 12 at most since the
    // shot, and the next ten take it past 15.
    ctx_->StepFrames(10);  // within the interval: still empty
    EXPECT_EQ(p.realUseBullet[0], 0);
    ctx_->StepFrames(10);
    EXPECT_EQ(p.realUseBullet[0], 1);
    // The refill takes its round from the reserve, so 2 becomes 1.
    EXPECT_EQ(p.weaponBulletCount[0], 1);
    EXPECT_FALSE(p.isRPGShoot);
}

// --- Damage and death -----------------------------------------------------------------------------

TEST(LegacySplit, ThePieceThatTakesTheHitAbsorbsWhatItCanAndOnlyTheRestReachesHealth) {
    // Inputs come first, in the order of SplitDamage()'s parameters, then the expected Split. The
    // rows are filled by position, so a new field has to be added at the same place in each row.
    struct Row {
        const char* what;
        float damage;
        bool poison, helmet;
        float heart;
        bool vest;
        float armour;
        bool offline;
        float health, heartAfter, armourAfter;
        bool helmetAfter, vestAfter;
    };
    // In "helmet 100 hit 130" the helmet takes 100, breaks, and 30 reaches health. With 37.5
    // points against a hit of 50 the rest is 12.5: the vest row and the offline helmet row expect
    // the whole number 13, while the online helmet row keeps 12.5.
    const Row rows[] = {
        {"helmet 100 hit 30", 30, false, true, 100, false, 0, false, 0, 70, 0, true, false},
        {"helmet 100 hit 130", 130, false, true, 100, false, 0, false, 30, 0, 0, false, false},
        {"helmet worn with a vest takes the hit", 30, false, true, 100, true, 200, false, 0, 70, 200, true,
         true},
        {"vest 37.5 hit 50", 50, false, false, 0, true, 37.5f, false, 13, 0, 0, false, false},
        {"vest absorbs all", 20, false, false, 0, true, 100, false, 0, 0, 80, false, true},
        {"nothing worn", 24, false, false, 0, false, 0, false, 24, 0, 0, false, false},
        {"poison passes both", 10, true, true, 100, true, 100, false, 10, 100, 100, true, true},
        {"offline helmet rest cut", 50, false, true, 37.5f, false, 0, true, 13, 0, 0, false, false},
        {"online helmet rest kept", 50, false, true, 37.5f, false, 0, false, 12.5f, 0, 0, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        LegacyPlayer::Split s =
            LegacyPlayer::SplitDamage(r.damage, r.poison, r.helmet, r.heart, r.vest, r.armour, r.offline);
        EXPECT_FLOAT_EQ(s.health, r.health);
        EXPECT_FLOAT_EQ(s.heart, r.heartAfter);
        EXPECT_FLOAT_EQ(s.armour, r.armourAfter);
        EXPECT_EQ(s.hasHeart, r.helmetAfter);
        EXPECT_EQ(s.hasArmour, r.vestAfter);
    }
}

TEST(LegacyScore, OnlineEndScoresFromRankAndKills) {
    // The values fit five points a kill plus 100 minus the rank: 3 * 5 + 60 = 75, and 2 * 5 + 99 =
    // 109.
    EXPECT_EQ(LegacyPlayer::OnlineScore(3, 40), 75);
    EXPECT_EQ(LegacyPlayer::OnlineScore(2, 1), 109);
    EXPECT_EQ(LegacyPlayer::OnlineScore(2, 0), 109) << "rank 0 counts as 1";
    EXPECT_FLOAT_EQ(LegacyPlayer::PointsForLevel(2), 200);
    // -1 is the answer for a level without points, so callers can tell it from a real value.
    EXPECT_FLOAT_EQ(LegacyPlayer::PointsForLevel(4), -1);
}

TEST_F(LegacyFixture, OfflineDeathRunsOnceAndTheEndPanelScoresByTheAliveCount) {
    PlayerMoveControlOffline& p = Player();
    p.killCount = 4;
    // Both hits land before a frame runs, so the death has to take effect inside the first call.
    // Health ends at 0, not at -50.
    p.TakeDamage(150, "Other");
    p.TakeDamage(100, "Other");  // after death: ignored
    EXPECT_TRUE(p.isDeath);
    EXPECT_EQ(p.Hp, 0);
    EXPECT_EQ(Events("legacy_death").size(), 1u);
    EXPECT_EQ(Events("legacy_damage").size(), 1u);
    // The end panel comes with a delay: two seconds of frames, plus two to spare.
    ctx_->StepFrames(2 * 30 + 2);
    auto ends = Events("match_end");
    ASSERT_EQ(ends.size(), 1u);
    // No offline controller in this fixture: alive counts as 1, "Winner".
    EXPECT_EQ(ends[0]["caption"], "Winner");
    // Four kills at 5 points plus 100 - 1 for an alive count of 1, so 119.
    EXPECT_EQ(ends[0]["score"], 4 * 5 + 99);
    EXPECT_EQ(ends[0]["legacy"], true);
}

TEST_F(LegacyFixture, OfflinePoisonCostsOneASecondWithKillerOtherUntilInsideAgain) {
    PlayerMoveControlOffline& p = Player();
    engine::GameObject& zone = ctx_->CreateGameObject("Zone");
    auto& safe = zone.AddComponent<game::DuQuanTriggerOffline>();
    ctx_->StepFrame();
    // Leaving the zone (as its trigger reports it).
    engine::Collider* body = p.GetComponent<engine::CharacterController>();
    ASSERT_NE(body, nullptr);
    // The handlers are called directly with the player's collider, so the test depends on neither
    // the zone's size nor the player's position.
    safe.OnTriggerExit(*body);
    EXPECT_TRUE(p.inPoison);
    ctx_->StepFrames(3 * 30);
    auto hits = Events("legacy_damage");
    // Three seconds give three or four hits, depending on whether a tick falls on the edge of the
    // span.
    ASSERT_GE(hits.size(), 3u);
    ASSERT_LE(hits.size(), 4u);
    for (auto& h : hits) {
        EXPECT_EQ(h["damage"], 1);
        EXPECT_EQ(h["killer"], "Other");
    }
    safe.OnTriggerEnter(*body);
    // Counted after re-entry, so a poison tick that still came later would show up as a
    // difference.
    const size_t before = Events("legacy_damage").size();
    ctx_->StepFrames(2 * 30);
    EXPECT_EQ(Events("legacy_damage").size(), before);
}

TEST_F(LegacyFixture, ABombBlastDealsExactlyOneHundredOnce) {
    PlayerMoveControlOffline& p = Player();
    // The flag and the points go together: the vest absorbs 50 of the 100 and the other 50 reach
    // health.
    p.hasArmour = true;
    p.arHp = 50;
    engine::GameObject& blast = ctx_->CreateGameObject("BombBoom");
    auto& boom = blast.AddComponent<game::BombBoomOffline>();
    engine::Collider* body = p.GetComponent<engine::CharacterController>();
    boom.OnTriggerEnter(*body);
    // The second contact comes from the same blast and must leave no further damage line.
    boom.OnTriggerEnter(*body);
    auto hits = Events("legacy_damage");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]["damage"], 100);
    EXPECT_FLOAT_EQ(p.Hp, 50);
    EXPECT_FLOAT_EQ(p.arHp, 0);
}

TEST_F(LegacyFixture, RemoteValuesOutsideTheirRangesAreRefused) {
    engine::GameObject& go = ctx_->CreateGameObject("LegacyPlayer");
    go.AddComponent<engine::CharacterController>();
    auto& p = go.AddComponent<game::PlayerMoveControl>();
    ctx_->StepFrame();
    p.TakeDamage(-5, "x");
    // NaN compares false with everything, so a plain "less than minimum or greater than maximum"
    // test would let it through. It needs its own case.
    p.TakeDamage(std::nanf(""), "x");
    p.TakeDamage(20000, "x");
    EXPECT_FLOAT_EQ(p.Hp, 100);
    p.Init(std::string(65, 'n'));
    EXPECT_TRUE(p.playerName.empty());
    p.SetParachuteMaterial(1);
    // Read after both calls, the flag shows that the value 2 did not switch it off.
    p.SetParachuteMaterial(2);
    EXPECT_TRUE(p.hasParachute);
}

}  // namespace

namespace {

// Two online-mode players in one context outside a room (every remote call runs at once): a
// shooter at the origin facing +z and a victim ahead, hit on the body or the head.
class LegacyHitTest : public LegacyFixture {
  protected:
    // Adds no collider and no tag, and does not step. The caller adds what the shot should find
    // and runs a frame so that the player has started before FireOnce().
    game::PlayerMoveControl& Online(const std::string& name, Vector3 at) {
        engine::GameObject& go = ctx_->CreateGameObject(name);
        go.transform().SetPosition(at);
        auto& p = go.AddComponent<game::PlayerMoveControl>();
        return p;
    }
    // The shooter with `weaponId` drawn fires once.
    void FireOnce(game::PlayerMoveControl& shooter, int weaponId, float slotDamage) {
        shooter.weaponIDs[0] = weaponId;
        shooter.weapon01IsUse = true;
        shooter.useWeaponID = 0;
        shooter.useBullet[0] = 5;
        // Refilled on each call, so FireOnce() can be repeated on one shooter without running dry
        // or starting a reload.
        shooter.realUseBullet[0] = 5;
        shooter.damage[0] = slotDamage;
        shooter.canShoot = true;
        shooter.ifAutoFire = false;  // one press, one shot (the target is under the crosshair)
        Input().Tap("Fire", NextFrame());
        ctx_->StepFrames(2);
    }
};

TEST_F(LegacyHitTest, APlayerHitArrivesAsAWholeNumberAndHeadsTakeTheirTableDamage) {
    game::PlayerMoveControl& shooter = Online("Shooter", {0, 0, 0});
    shooter.gameObject().AddComponent<engine::SphereCollider>().radius = 0.3f;  // its own: skipped
    game::PlayerMoveControl& victim = Online("Victim", {0, 0, 6});
    victim.gameObject().SetTag("Player");
    victim.gameObject().AddComponent<engine::SphereCollider>().radius = 0.5f;
    ctx_->StepFrame();
    FireOnce(shooter, 1, 24.9f);
    // The slot damage of 24.9 is cut to 24, not rounded to 25.
    EXPECT_FLOAT_EQ(victim.Hp, 100 - 24);
    EXPECT_EQ(victim.lastHitEnemy.Get(), &shooter);

    struct Case {
        int weaponId;
        int low, high;
    };
    // The slot damage passed below is 30, which lies outside each of these ranges. The damage
    // taken can therefore not come from the slot.
    for (const Case& c : {Case{5, 100, 100}, Case{6, 100, 100}, Case{1, 80, 110}, Case{2, 80, 110}}) {
        SCOPED_TRACE(c.weaponId);
        engine::GameObject& target = ctx_->CreateGameObject("HeadOwner");
        target.transform().SetPosition({0, 0, 6});
        auto& owner = target.AddComponent<game::PlayerMoveControl>();
        // Set before the frame that starts the owner, since Hp is never written here and the sum
        // below expects it to begin at 1000. The large value also keeps a hit of 110 from reaching
        // the end of health, where the damage could no longer be read off.
        owner.maxHp = 1000;
        engine::GameObject& head = ctx_->CreateGameObject("PlayerHead", &target.transform());
        head.AddComponent<engine::SphereCollider>().radius = 0.3f;
        // The victim stands at the same place with a larger sphere (0.5 against 0.3), so it would
        // be hit before the head.
        victim.gameObject().SetActive(false);
        ctx_->StepFrame();
        FireOnce(shooter, c.weaponId, 30);
        const float taken = 1000 - owner.Hp;
        EXPECT_GE(taken, c.low);
        EXPECT_LE(taken, c.high);
        EXPECT_EQ(taken, std::floor(taken));
        // Destroyed, with a frame to carry it out, so that the next case has a single head in the
        // line of fire.
        ctx_->Destroy(target);
        ctx_->StepFrame();
    }
}

TEST_F(LegacyHitTest, AShotOnATankCostsItTenAndAnyOtherTankTaggedObjectIsSkipped) {
    game::PlayerMoveControl& shooter = Online("Shooter", {0, 0, 0});
    engine::GameObject& tank = ctx_->CreateGameObject("Tank0");
    tank.SetTag("Tank");
    tank.transform().SetPosition({0, 0, 6});
    tank.AddComponent<engine::BoxCollider>().size = {2, 2, 2};
    auto& control = tank.AddComponent<game::TankControlOffline>();
    ctx_->StepFrame();
    control.TankHp(100);
    FireOnce(shooter, 1, 30);
    // The slot damage is 30, yet the tank loses 10: the cost does not depend on the gun.
    EXPECT_FLOAT_EQ(control.TankHp(), 90);
    // Tagged "Tank" but no tank: nothing happens, nothing breaks.
    tank.SetActive(false);
    engine::GameObject& prop = ctx_->CreateGameObject("TankProp");
    prop.SetTag("Tank");
    prop.transform().SetPosition({0, 0, 6});
    prop.AddComponent<engine::BoxCollider>().size = {2, 2, 2};
    ctx_->StepFrame();
    FireOnce(shooter, 1, 30);
    // The shot still counts as a hit on something tagged "Tank"; the missing tank component shows
    // only in that no damage follows.
    EXPECT_EQ(Events("legacy_shot").back()["hit"], "Tank");
}

}  // namespace
