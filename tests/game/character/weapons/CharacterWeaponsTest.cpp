// The character's firing: the fire interval, magazine and reserve, automatic and animation-end
// reloads, the empty-gun click, scope zoom, the hit dispatch of shots and blows (bots, players,
// bikes, cars, world marks, misses, head hits, glass panes), the shooter's own body, one blow per swing, and
// swaps that end a reload.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "game/character/PhotonCharacterView.h"
#include "game/character/weapons/pools/PoolController.h"
#include "game/flow/props/glassBreaker.h"
#include "game/opponents/AIMotor.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "tests/game/character/weapons/CharacterFixture.h"

namespace weaponstest {
namespace {

using game::CharacterControl;

// Input is scripted, frames are stepped by hand, and results are read from the trace, the
// recorders on the targets and the weapon's own counters.
class CharacterWeaponsTest : public CharacterFixture {
  protected:
    // A bot-like target: tag "Enemy", AIMotor with `hp`, and the hit recorder; its head above.
    engine::GameObject& Bot(engine::Vector3 at, int hp) {
        engine::GameObject& bot = Box("Bot", at, {1, 2, 1}, "Enemy");
        // The motor and the recorder sit on the same object, so one hit both lowers HP and leaves
        // its package to inspect.
        bot.AddComponent<game::AIMotor>().HP = hp;
        bot.AddComponent<HitRecorder>();
        return bot;
    }
    // Returns what was traced since the last clear, so a loop that counts shots per row has to
    // clear the trace first.
    std::vector<nlohmann::json> Shots() { return Events("shot"); }
};

TEST_F(CharacterWeaponsTest, FireIntervalMagazineAndTheTraceOfEachShot) {
    Draw(0);
    ASSERT_EQ(shooter->currWeaponArrayIndex, 0);
    ASSERT_TRUE(shooter->rifleAiming);
    // The wall is centred on the camera's height of 1.6, straight ahead, so every shot has a world
    // target and the trace can name it.
    Box("Wall", {0, 1.6f, 20}, {10, 10, 1});
    // Two frames with "Fire" held inside the 0.1 s interval: one shot.
    Script().Press("Fire");
    // Frames run at 30 a second, so two of them span about 0.067 s, less than the rifle's interval
    // of 0.1 s.
    Frames(2);
    ASSERT_EQ(Shots().size(), 1u);
    // Held for a second: a shot every 0.1 s or more, one round each.
    FrameSeconds(1.0f);
    Script().Release("Fire");
    Frames(1);
    auto shots = Shots();
    // Shots fall on whole frames. If 0.1 s is met on every third frame, frames 1, 4 and so on to
    // 31 give 11 shots; if rounding pushes it to every fourth, frames 1, 5 and so on to 29 give 8.
    ASSERT_GE(shots.size(), 8u);
    ASSERT_LE(shots.size(), 11u);
    for (size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shots[i]["weapon"], "Rifle");
        EXPECT_EQ(shots[i]["slot"], 0);
        // The count is traced after the round is spent: 29 for the first shot, 28 for the second.
        // At most 11 rounds go, so no reload touches the reserve of 90.
        EXPECT_EQ(shots[i]["magazine"], 29 - static_cast<int>(i));
        EXPECT_EQ(shots[i]["reserve"], 90);
        EXPECT_EQ(shots[i]["hit"], "world");
        EXPECT_EQ(shots[i]["target"], "Wall");
        if (i > 0) {
            // The small margin absorbs rounding in the summed frame times.
            EXPECT_GE(shots[i]["t"].get<double>() - shots[i - 1]["t"].get<double>(), 0.1 - 1e-4);
        }
    }
    // The drawn weapon and its slot entry hold separate counts. Firing has to update both, or a
    // swap would bring back spent rounds.
    EXPECT_EQ(shooter->backpackWeapons[0].magazine, shooter->currentWeapon.magazine);
    EXPECT_TRUE(shooter->bulletMark) << "a world hit leaves a mark from the pool";
}

TEST_F(CharacterWeaponsTest, EmptyMagazineReloadsOnceAndOnReloadMovesWhatTheReserveHas) {
    Draw(0);
    // Empty magazine, 25 in reserve: the press must start a reload instead of a shot. The flag
    // stays up over all five frames because nothing but OnReload, called by hand below, finishes
    // it here.
    shooter->SetSlotAmmo(0, 0, 25);
    Script().Press("Fire");
    Frames(5);
    EXPECT_TRUE(shooter->reloading);
    EXPECT_TRUE(Shots().empty());

    struct Case {
        int magazine, reserve, wantMagazine, wantReserve;
    };
    // A reload moves the smaller of the missing rounds and the reserve. From 10 with 25 in
    // reserve, 20 are missing, giving 30 and 5; with 5 in reserve all 5 move, giving 15 and 0;
    // with nothing in reserve nothing moves.
    for (Case c : {Case{10, 25, 30, 5}, Case{10, 5, 15, 0}, Case{0, 0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.magazine) + "/" + std::to_string(c.reserve));
        shooter->SetSlotAmmo(0, c.magazine, c.reserve);
        // Set by hand, as these rows go straight to the end of a reload without a press.
        shooter->reloading = true;
        shooter->OnReload();
        EXPECT_FALSE(shooter->reloading);
        EXPECT_EQ(shooter->currentWeapon.magazine, c.wantMagazine);
        EXPECT_EQ(shooter->currentWeapon.totalAmmo, c.wantReserve);
        EXPECT_EQ(shooter->backpackWeapons[0].magazine, c.wantMagazine);
        EXPECT_EQ(shooter->backpackWeapons[0].totalAmmo, c.wantReserve);
    }
    auto reloads = Events("reload");
    // The trace was not cleared, so three events for three OnReload calls also show that starting
    // the reload above traced none, and that the row which moved nothing still traced one.
    ASSERT_EQ(reloads.size(), 3u);
    EXPECT_EQ(reloads[0]["magazine"], 30);
    EXPECT_EQ(reloads[0]["reserve"], 5);
}

TEST_F(CharacterWeaponsTest, EveryPressWithNoReserveClicksAndNothingFires) {
    Draw(0);
    shooter->SetSlotAmmo(0, 0, 0);
    auto* audio = shooter->GetComponent<engine::AudioSource>();
    // Set-up and the draw may have played sounds already, so the clicks are counted as a
    // difference.
    int before = audio->oneShotCount();
    for (int i = 0; i < 3; ++i) {
        // The tap is placed on the next frame to be stepped, and the three frames after it let the
        // button come up, so every pass is a new press and not a held one.
        Script().Tap("Fire", ctx->FrameCount() + 1);
        Frames(3);
    }
    EXPECT_EQ(audio->oneShotCount() - before, 3);
    // With no reserve a press must not start a reload, since there would be nothing to load.
    EXPECT_FALSE(shooter->reloading);
    EXPECT_TRUE(Shots().empty());
}

TEST_F(CharacterWeaponsTest, ScopeFieldOfViewByLevelAndASniperShotZoomsOut) {
    struct Case {
        int level;
        float fov;
    };
    // The view narrows as 25 divided by level plus one: 25, 12.5, 8.33, 6.25. Level 2 is the
    // rounded 8.33, which EXPECT_FLOAT_EQ tells apart from 25/3, and level 9 is held to level 3's
    // value.
    for (Case c : {Case{0, 25}, Case{1, 12.5f}, Case{2, 8.33f}, Case{3, 6.25f}, Case{9, 6.25f}}) {
        shooter->currentWeapon.AimPointLevel = c.level;
        shooter->ScopeZoomIn();
        EXPECT_TRUE(shooter->sniperAim);
        EXPECT_FLOAT_EQ(shooter->m_mainCam->fieldOfView, c.fov) << "level " << c.level;
        shooter->ScopeZoomOut();
        // 50 is the field of view the template gives the camera, so zooming out must restore it
        // exactly.
        EXPECT_FLOAT_EQ(shooter->m_mainCam->fieldOfView, 50.0f);
    }
    // Drawing the sniper rifle also replaces the current weapon whose scope level the loop
    // changed. Its interval of 1.5 s keeps the two frames below to one shot.
    Draw(1);
    shooter->ScopeZoomIn();
    Script().Press("Fire");
    Frames(2);
    ASSERT_EQ(Shots().size(), 1u);
    EXPECT_FALSE(shooter->sniperAim);
    EXPECT_FLOAT_EQ(shooter->m_mainCam->fieldOfView, 50.0f);
}

// The tag of what the ray strikes decides how the damage is delivered, and the layer decides
// whether a world hit leaves a mark.
TEST_F(CharacterWeaponsTest, HitTable) {
    Draw(0);

    struct Case {
        const char* what;
        std::string tag;
        int layer;
        bool bot, player;
        const char* kind;
        bool marked;
    };
    // Layers 9, 13 and 14 still count as world hits in the trace but get no mark, unlike layer 0.
    for (Case c : {Case{"bot", "Enemy", 0, true, false, "bot", false},
                   Case{"player", "Player", 0, false, true, "player", false},
                   Case{"bike", "bike", 0, false, false, "bike", false},
                   Case{"car", "carDoor", 0, false, false, "car", false},
                   Case{"world", "Untagged", 0, false, false, "world", true},
                   Case{"world layer 9", "Untagged", 9, false, false, "world", false},
                   Case{"world layer 13", "Untagged", 13, false, false, "world", false},
                   Case{"world layer 14", "Untagged", 14, false, false, "world", false}}) {
        SCOPED_TRACE(c.what);
        engine::GameObject* target = nullptr;
        CharacterControl* victim = nullptr;
        if (c.bot) {
            target = &Bot({0, 1.6f, 10}, 100);
        } else if (c.player) {
            // Raised by 0.6 so that the ray, at height 1.6, meets the victim's body 1 above its
            // origin.
            victim = &SpawnCharacter("Victim", {0, 0.6f, 10});
            target = &victim->gameObject();
            Frames(1);
        } else {
            target = &Box("Target", {0, 1.6f, 10}, {2, 2, 1}, c.tag, c.layer);
            target->AddComponent<HitRecorder>();
        }
        // The shooter keeps its reference to the last mark, so without this reset a row that
        // leaves none would still see the mark of an earlier row.
        shooter->bulletMark.Reset();
        trace.clear();
        shooter->SetSlotAmmo(0, 30, 90);
        Script().Press("Fire");
        Frames(1);
        Script().Release("Fire");
        // Four more frames, about 0.13 s, outlast the rifle's interval, so the next row's press
        // can fire at once. They would also reveal a second shot after the release.
        Frames(4);
        auto shots = Events("shot");
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0]["hit"], c.kind);
        if (c.bot) {
            auto& hits = target->GetComponent<HitRecorder>()->hits;
            ASSERT_EQ(hits.size(), 1u);
            // The package carries the rifle's 24 damage, so the bot's 100 HP ends at 76. ID and
            // Team both hold the shooter's name here.
            EXPECT_EQ(hits[0].Damage, 24);
            EXPECT_EQ(hits[0].ID, "Shooter");
            EXPECT_EQ(hits[0].Team, "Shooter");
            EXPECT_EQ(target->GetComponent<game::AIMotor>()->HP, 76);
        } else if (c.player) {
            // The victim starts at 100 health with nothing worn, so all 24 come off health.
            EXPECT_FLOAT_EQ(victim->health, 76.0f);
            EXPECT_EQ(Events("damage").size(), 1u) << "applied on the shooter's client";
            ASSERT_TRUE(victim->_photonChar);
            EXPECT_EQ(victim->_photonChar->lastHurtArrow, game::PhotonCharacterView::HurtArrow::Down)
                << "the hurt arrow points back at the shooter";
        } else if (std::string(c.kind) != "world") {
            // Bikes and cars are sent the bare number through TakeDamage, not the package that
            // bots get through OnHit, hence the other list.
            auto& damages = target->GetComponent<HitRecorder>()->damages;
            ASSERT_EQ(damages.size(), 1u);
            EXPECT_FLOAT_EQ(damages[0], 24.0f);
        }
        EXPECT_EQ(static_cast<bool>(shooter->bulletMark), c.marked);
        // The next target stands in the same place, so this one has to go, and a frame passes for
        // the removal, before the next shot is aimed.
        ctx->Destroy(*target);
        Frames(1);
    }
}

TEST_F(CharacterWeaponsTest, AMissTurnsTheMuzzle100AlongTheRayAndLeavesNoMark) {
    Draw(0);
    Script().Press("Fire");
    Frames(2);
    auto shots = Shots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]["hit"], "none");
    EXPECT_FALSE(shooter->bulletMark);
    // Rebuilds the ray the shot was aimed along, to compare the muzzle with it.
    engine::Ray ray = shooter->m_mainCam->ScreenPointToRay({640, 360, 0});
    engine::Vector3 aim = ray.origin + ray.direction.Normalized() * 100.0f;
    engine::Transform& muzzle = *shooter->currentWeapon.weaponMuzzlePoint;
    // The muzzle sits beside the camera's line, so it must not run parallel to the ray but point
    // at the spot 100 along it. A dot product above 0.9999 allows an error of about 0.8 degrees.
    engine::Vector3 want = (aim - muzzle.position()).Normalized();
    EXPECT_GT(engine::Vector3::Dot(muzzle.forward(), want), 0.9999f);
}

TEST_F(CharacterWeaponsTest, HeadHitsAndTheShootersOwnBody) {
    Draw(0);
    // The ray from the camera behind the shoulders passes through the shooter's own body.
    struct Case {
        int weaponDamage, hp, wantDamage;
        bool headText;
    };
    // A head hit raises the damage to at least 100: the 40 becomes 100 and shows the notice, while
    // 120 is already above that, stays 120 and shows none. The bots end at 0 and 80 HP.
    for (Case c : {Case{40, 100, 100, true}, Case{120, 200, 120, false}}) {
        SCOPED_TRACE(c.weaponDamage);
        // The body box is 2 tall around 0.2 and so ends at 1.2, below the ray at 1.6. The ray can
        // therefore meet nothing of the bot but the head box, which spans 1.1 to 2.1.
        engine::GameObject& bot = Bot({0, 0.2f, 10}, c.hp);
        engine::GameObject& head = Box("Head", {0, 1.6f, 10}, {1, 1, 1}, "Head");
        // The head has no motor of its own. Being a child of the bot is what lets the hit find the
        // bot to hurt.
        head.transform().SetParent(&bot.transform());
        // The slot entry and the drawn weapon are separate copies, so the damage is changed in
        // both to keep them in step.
        shooter->backpackWeapons[0].Damage = c.weaponDamage;
        shooter->currentWeapon.Damage = c.weaponDamage;
        game::GameOnThePadPanel* hud = game::GameOnThePadPanel::Instance().Get();
        ASSERT_NE(hud, nullptr);
        ASSERT_TRUE(hud->headShot);
        engine::GameObject& notice = hud->headShot->gameObject();
        notice.SetActive(false);
        // An object is active in the hierarchy when its parents are too. Hiding both means the
        // shot has to bring both back, and it clears what the first row left showing.
        if (notice.transform().parent()) notice.transform().parent()->gameObject().SetActive(false);
        trace.clear();
        Script().Press("Fire");
        Frames(1);
        Script().Release("Fire");
        Frames(2);
        auto shots = Shots();
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0]["hit"], "bot") << "never the shooter's own body";
        EXPECT_EQ(shots[0]["damage"], c.wantDamage);
        // This flag follows the raised damage, not the place that was struck: the second row also
        // hits the head and still expects false.
        EXPECT_EQ(shots[0]["head"], c.headText);
        EXPECT_EQ(bot.GetComponent<game::AIMotor>()->HP, c.hp - c.wantDamage);
        EXPECT_EQ(notice.activeInHierarchy(), c.headText);
        ctx->Destroy(bot);
        // 0.2 s is longer than the fire interval, so the next row's single press fires at once.
        FrameSeconds(0.2f);
    }
}

TEST_F(CharacterWeaponsTest, BareHandsHeldForASecondLandAboutTwoBlows) {
    // Hiding the weapons leaves a current weapon with an empty name, which is what bare hands look
    // like to the code.
    shooter->hideAllweapon();
    ASSERT_TRUE(shooter->currentWeapon.weaponName.empty());
    engine::GameObject& bot = Bot({0, 1.6f, 1.6f}, 100);
    // The camera behind the shoulders is 3 back: the bot is 4.6 from it, the blow reaches 2.5
    // from the camera, so bring the camera up to the shooter for the blows.
    shooter->m_mainCam->transform().SetLocalPosition({0, 1.6f, 0});
    // The attack is asked for on all 30 frames, one second, so the spacing of the blows comes from
    // Melee itself. Two or three may land, taking 10 each and leaving 80 or 70 HP.
    for (int frame = 0; frame < 30; ++frame) {
        shooter->Melee(true);
        Frames(1);
    }
    auto& hits = bot.GetComponent<HitRecorder>()->hits;
    EXPECT_GE(hits.size(), 2u);
    EXPECT_LE(hits.size(), 3u);
    for (auto& h : hits) EXPECT_EQ(h.Damage, 10);
    EXPECT_EQ(bot.GetComponent<game::AIMotor>()->HP, 100 - 10 * static_cast<int>(hits.size()));
}

TEST_F(CharacterWeaponsTest, AShotOrABlowBreaksAPaneOnceAndTheNextShotPassesThrough) {
    // A wall behind the pane takes the shot once the pane is broken.
    engine::GameObject& wall = Box("Wall", {0, 1.6f, 14}, {4, 4, 1});
    // The shot pass has to come first: the blow pass moves the camera forward and hides the
    // weapons, and nothing moves the camera back.
    for (bool melee : {false, true}) {
        SCOPED_TRACE(melee ? "blow" : "shot");
        float z = melee ? 1.6f : 10.0f;
        if (melee) {
            shooter->hideAllweapon();
            shooter->m_mainCam->transform().SetLocalPosition({0, 1.6f, 0});
        } else {
            Draw(0);
            shooter->SetSlotAmmo(0, 30, 90);
        }
        engine::GameObject& pane = Box("Pane", {0, 1.6f, z}, {2, 2, 0.1f});
        pane.AddComponent<game::glassBreaker>();
        // A Ref reads as empty once its object is destroyed, so it can be tested after the
        // removal, when a plain pointer would dangle.
        engine::Ref<engine::GameObject> paneRef(&pane);
        Frames(1);
        trace.clear();
        // Two attacks on the same spot: the first must break the pane and the second must go
        // through. The waits of 0.6 s and 0.5 s let a swing or the fire interval end in between.
        for (int i = 0; i < 2; ++i) {
            if (melee) {
                shooter->Melee(true);
                FrameSeconds(0.6f);
            } else {
                Script().Press("Fire");
                Frames(1);
                Script().Release("Fire");
                FrameSeconds(0.5f);
            }
        }
        auto shots = Shots();
        // Blows are traced as "shot" events as well, so both passes share these checks. The second
        // shot can go on to the wall, while a blow can't reach that far, so the test asks just
        // that the target is no longer the pane.
        ASSERT_EQ(shots.size(), 2u);
        EXPECT_EQ(shots[0]["target"], "Pane");
        EXPECT_NE(shots[1]["target"], "Pane") << "a broken pane no longer stops shots";
        auto breaks = Events("glass_break");
        ASSERT_EQ(breaks.size(), 1u);
        EXPECT_EQ(breaks[0]["pane"], "Pane");
        // More than half a second has passed since the break, so ten more seconds are sure to go
        // beyond the removal time.
        FrameSeconds(10.0f);
        EXPECT_FALSE(paneRef) << "the broken pane is removed 10 s later";
    }
    ctx->Destroy(wall);
}

// The rounds move when a reload finishes. A swap or a hide cuts it short, so it must clear the
// flag without moving any; a flag left up would block the reload asked for later.
TEST_F(CharacterWeaponsTest, ASwapOrHideDuringAReloadEndsItAndTheNextEmptyMagazineReloads) {
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hide" : "swap");
        Draw(0);
        shooter->SetSlotAmmo(0, 0, 60);
        Script().Press("Fire");
        Frames(2);
        ASSERT_TRUE(shooter->reloading);
        // Fire is let go before the swap, so that the press after the second draw is a new one.
        Script().Release("Fire");
        Frames(1);
        if (hide)
            shooter->hideAllweapon();
        else
            Draw(1);
        EXPECT_FALSE(shooter->reloading);
        EXPECT_EQ(shooter->backpackWeapons[0].magazine, 0) << "no rounds moved";
        EXPECT_EQ(shooter->backpackWeapons[0].totalAmmo, 60);
        Draw(0);
        Script().Press("Fire");
        Frames(2);
        EXPECT_TRUE(shooter->reloading);
        Script().Release("Fire");
        Frames(1);
        // Finishes the second reload by hand: 30 of the 60 in reserve fill the empty magazine and
        // 30 remain.
        shooter->OnReload();
        EXPECT_EQ(shooter->currentWeapon.magazine, 30);
        EXPECT_EQ(shooter->currentWeapon.totalAmmo, 30);
    }
}

// Ammo counts are taken when the slot exists and the numbers fit it, and are otherwise dropped
// whole, without being cut down to fit.
TEST_F(CharacterWeaponsTest, SendWeaponAboutRefusesWhatNoSlotHolds) {
    struct Case {
        int slot, magazine, reserve;
        bool taken;
    };
    // The limits themselves are accepted: 30 rounds fill the rifle's clip and 10000 is the largest
    // reserve, while 31 and 10001 are refused. The axe has no clip, so 0 passes and 1 does not.
    // Slot 3 holds no weapon.
    for (Case c :
         {Case{0, 30, 10000, true}, Case{2, 0, 0, true}, Case{3, 0, 0, false}, Case{-1, 0, 0, false},
          Case{0, 31, 0, false}, Case{0, -1, 0, false}, Case{1, 5, 10001, false}, Case{2, 1, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.slot) + " " + std::to_string(c.magazine) + " " +
                     std::to_string(c.reserve));
        // Known values that no row sends, so a refused call that wrote anything to these slots
        // would show. They are set again for each row, as an accepted one changes slot 0.
        shooter->SetSlotAmmo(0, 7, 7);
        shooter->SetSlotAmmo(1, 3, 3);
        shooter->SendWeaponAbout(c.slot, c.magazine, c.reserve);
        if (c.taken) {
            // The slot is used as an index just for accepted rows; a cast of -1 would give a huge
            // index.
            EXPECT_EQ(shooter->backpackWeapons[static_cast<size_t>(c.slot)].magazine, c.magazine);
            EXPECT_EQ(shooter->backpackWeapons[static_cast<size_t>(c.slot)].totalAmmo, c.reserve);
        } else {
            EXPECT_EQ(shooter->backpackWeapons[0].magazine, 7);
            EXPECT_EQ(shooter->backpackWeapons[1].magazine, 3);
            EXPECT_EQ(shooter->backpackWeapons[1].totalAmmo, 3);
        }
    }
}

TEST_F(CharacterWeaponsTest, SoundDirectionTable) {
    struct Case {
        const char* what;
        engine::Vector3 shooterAt;
        int dir;
    };
    // Splits a distance of 100 evenly over both axes, about 70.7 each, so the point lies at
    // exactly 45 degrees.
    const float d45 = 100.0f / std::sqrt(2.0f);
    // The results are 0 for left, 1 for right, 2 for ahead, 3 for behind and -1 for too far to
    // show. An even split between ahead and right counts as right. 299 is still in range and 301
    // is not.
    for (Case c : {Case{"behind at 299", {0, 0, -299}, 3}, Case{"ahead", {0, 0, 50}, 2},
                   Case{"45 front-right", {d45, 0, d45}, 1}, Case{"left", {-40, 0, 1}, 0},
                   Case{"301 away", {0, 0, -301}, -1}}) {
        SCOPED_TRACE(c.what);
        // The listener stands at the origin facing +z with +x to its right, so the sign and size
        // of the shooter's x and z give the expected side directly.
        EXPECT_EQ(CharacterControl::SoundDirFor({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, c.shooterAt), c.dir);
    }
}

}  // namespace
}  // namespace weaponstest
