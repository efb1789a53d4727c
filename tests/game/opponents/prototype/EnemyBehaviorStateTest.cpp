// The prototype's animation setters: the family x state table, the families without a setter,
// the death type and the weapon family limit.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "game/GameTypes.h"
#include "game/opponents/prototype/EnemyBehaviorState.h"
#include "tests/support/SceneHelpers.h"
#include "tests/support/TestWorld.h"

namespace {

using game::EnemyBehaviorState;
using F = WeaponIndex;
using W = WeaponType;

// Builds one object with the prototype's animator and the setter component, then steps once so
// both have started. The tests call the setters directly and read the animator's parameters back,
// with no step in between.
class BehaviorStateWorld : public ::testing::Test {
  protected:
    BehaviorStateWorld() {
        world.Content().AddTemplate("Test/Armed",
                                    {{"object",
                                      {{"name", "Armed"},
                                       {"components",
                                        {{{"type", "Animator"}, {"controller", "EnemyPrototype"}},
                                         {{"type", "EnemyBehaviorState"}}}}}}});
        ctx.Log().SetCapture(true);
        engine::GameObject* o = ctx.Instantiate("Test/Armed");
        s = o->GetComponent<EnemyBehaviorState>();
        anim = o->GetComponent<engine::Animator>();
        world.Step();
    }
    // Members are initialised in this order, before the constructor body runs: the world must
    // exist before a context can be added to it, and ctx is a reference into that world.
    testsupport::TestWorld world{game::RegisterGameTypes, testsupport::LoadContentOrEmpty(BR_CONTENT_DIR)};
    engine::Context& ctx = world.AddContext();
    EnemyBehaviorState* s = nullptr;
    engine::Animator* anim = nullptr;
};

TEST_F(BehaviorStateWorld, GunAnimationFollowsTheFamilyAndStateTable) {
    // -1: the parameter is left as it was.
    struct Row {
        F family;
        W state;
        int shoot, reload, fullAuto;
    };
    // The columns follow the order of the names array below: 1 expects true, 0 expects false. Each
    // row is one family and state pair, so a change to the setters shows up as the single row that
    // no longer fits.
    const Row rows[] = {
        {F::HandGun, W::HandGun_Shoot, 1, 0, -1},
        {F::HandGun, W::HandGun_Idle, 0, 0, -1},
        {F::HandGun, W::HandGun_Reload, 0, 1, -1},
        {F::MiniGun, W::MiniGun, 1, -1, -1},
        {F::MiniGun, W::MiniGun_Idle, 0, -1, -1},
        {F::RPG, W::RPG_Shoot, 1, -1, -1},
        {F::RPG, W::RPG_Idle, 0, -1, -1},
        {F::Rifle, W::Rifle_Shoot_Reload, 1, -1, -1},
        {F::Rifle, W::Rifle_Idle, 0, -1, -1},
        {F::Rifle0, W::Rifle_Idle_0, 0, -1, -1},
        {F::Shotgun, W::Shotgun_Idle, 0, -1, 0},
        {F::Shotgun, W::Shotgun_Shoot, 1, -1, -1},
        {F::Shotgun, W::Shotgun_Reload, -1, 1, -1},
        {F::Auto, W::Auto_Idle, 0, 0, -1},
        {F::Auto, W::Auto_SingleShot, 1, 0, 0},
        {F::Auto, W::Auto_FullAuto_Shoot, 1, 1, 0},  // sets "Reload_b", as the table has it
        {F::Auto, W::Auto_Reload, -1, 1, -1},
        {F::Auto0, W::Auto_Idle_0, 0, 0, -1},
        {F::Auto0, W::Auto_SingleShot_0, 1, -1, 0},
        {F::Auto0, W::Auto_FullAuto_Shoot_0, 1, -1, 0},
        {F::Auto0, W::Auto_Reload_0, -1, 1, -1},
        {F::SubMachineGun, W::SubMachineGun_Reload, 1, 0, -1},  // sets "Shoot_b", as the table has it
        {F::SubMachineGun, W::SubMachineGun_FullAuto_Shoot, 1, 0, 1},
        {F::SubMachineGun, W::SubMachineGun_SingleShot, 1, 0, 0},
        {F::SubMachineGun, W::SubMachineGun_Idle, 0, 0, -1},
        {F::HandGun, W::Shotgun_Shoot, -1, -1, -1},  // a state of another family sets none
    };
    const char* names[] = {"Shoot_b", "Reload_b", "FullAuto_b"};
    for (const Row& r : rows) {
        // Prints the numeric family and state with a failure, since the checks below are shared by
        // all the rows.
        SCOPED_TRACE(std::to_string(static_cast<int>(r.family)) + " / " +
                     std::to_string(static_cast<int>(r.state)));
        const int want[] = {r.shoot, r.reload, r.fullAuto};
        // Run from both presets: a parameter left alone keeps each preset.
        for (bool preset : {false, true}) {
            for (const char* n : names) anim->SetBool(n, preset);
            // -7 is no family's number, so the check below fails if the setter does not write the
            // parameter. This also holds for the last row, where a foreign state sets no flag but
            // the family is still written.
            anim->SetInteger("WeaponType", -7);
            s->SetGunAnimation(r.family, r.state);
            EXPECT_EQ(anim->GetInteger("WeaponType"), static_cast<int>(r.family));
            // For Shotgun_Reload, {-1, 1, -1}, Shoot_b and FullAuto_b must stay false in the first
            // pass and true in the second, while Reload_b must be true in both. A single preset
            // could not tell a flag left alone from one set to that same value.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(anim->GetBool(names[i]), want[i] < 0 ? preset : want[i] == 1) << names[i];
        }
    }
}

TEST_F(BehaviorStateWorld, FamiliesWithoutASetterAreOnlyStored) {
    for (int family : {2, 9}) {
        anim->SetInteger("WeaponType", -7);
        anim->SetBool("Shoot_b", false);
        // HandGun_Shoot raises Shoot_b for the hand gun family, so a flag still false and a
        // WeaponType still at -7 show that these families never reach the animator. The two
        // members are updated all the same.
        s->SetGunAnimation(static_cast<F>(family), W::HandGun_Shoot);
        EXPECT_EQ(static_cast<int>(s->m_WeaponIndex), family);
        EXPECT_EQ(s->m_WeaponType, W::HandGun_Shoot);
        EXPECT_EQ(anim->GetInteger("WeaponType"), -7);
        EXPECT_FALSE(anim->GetBool("Shoot_b"));
    }
}

TEST_F(BehaviorStateWorld, DeathTypeIsLimitedToOneOrTwoAndTheFamilyToEleven) {
    // Indexes below 1 give 1 and those above 2 give 2, so 0 and -3 become 1 and 5 becomes 2. The
    // first element names std::pair so that the type of the other braces can be deduced.
    for (auto [index, type] : {std::pair{0, 1}, {1, 1}, {2, 2}, {5, 2}, {-3, 1}}) {
        s->SetDeath(true, index);
        EXPECT_EQ(anim->GetInteger("DeathType_int"), type) << index;
        EXPECT_TRUE(anim->GetBool("Death_b"));
    }
    s->ArmedAnimation(F::RPG);
    EXPECT_EQ(anim->GetInteger("WeaponType"), 11);
    // RPG, at 11, is the highest family number let through, so 12 is cut to 11.
    s->ArmedAnimation(static_cast<F>(12));
    EXPECT_EQ(anim->GetInteger("WeaponType"), 11);
    // Having no weapon is written as -1, so the limit applies only at the upper end.
    s->SetNoWeapon();
    EXPECT_EQ(anim->GetInteger("WeaponType"), -1);
}

}  // namespace
