// The rocket outside a room: the fuse, the first contact, the shooter's own colliders and the
// offline blast.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/weapons/projectiles/RPGBullet.h"
#include "tests/game/character/weapons/WeaponsFixture.h"

namespace weaponstest {
namespace {

using game::RPGBullet;

class RPGBulletTest : public WeaponsFixture {
  protected:
    // Init starts the flight, so the shooter is set before it. When Init refuses the target the
    // rocket is still returned, not launched, and the caller has to check launched().
    RPGBullet* Launch(engine::Vector3 from, engine::Vector3 target, engine::GameObject* shooter = nullptr) {
        RPGBullet* rocket = Spawn("Rocket", from).GetComponent<RPGBullet>();
        EXPECT_NE(rocket, nullptr);
        if (!rocket) return nullptr;
        rocket->SetShooter(shooter);
        rocket->Init("Player", target);
        return rocket;
    }
    // Counts live root objects whose whole name matches, so "Blast" does not count a
    // "BlastOffline". Objects already waiting to be destroyed are left out.
    size_t Count(const std::string& name) {
        size_t n = 0;
        for (auto* root : ctx->RootObjects()) n += root->name() == name && !root->IsDestroyPending();
        return n;
    }
};

TEST_F(RPGBulletTest, TouchingNothingItExplodesAt10sWithTheOfflineBlast) {
    // The rocket is destroyed during the test, so it is held by a Ref, which then tests false; a
    // raw pointer would dangle.
    engine::Ref<RPGBullet> rocket = Launch({0, 50, 0}, {0, 50, 1000});
    ASSERT_TRUE(rocket);
    EXPECT_TRUE(rocket->launched());
    // 9.9 s is 297 frames and the later 0.2 s adds 6, which puts the checks at 9.9 s and 10.1 s
    // around the 10 s fuse.
    StepSeconds(9.9f);
    EXPECT_TRUE(rocket);
    EXPECT_TRUE(Events("blast").empty());
    EXPECT_GT(rocket->transform().position().z, 10.0f) << "it flies toward the target";
    StepSeconds(0.2f);
    EXPECT_FALSE(rocket);
    auto blasts = Events("blast");
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0]["owner"], "Player");
    EXPECT_EQ(blasts[0]["offline"], true);
    EXPECT_EQ(Count("BlastOffline"), 1u);
    EXPECT_EQ(Count("Blast"), 0u);
}

TEST_F(RPGBulletTest, ItExplodesOnceAtItsFirstContactButNotOnTheShooter) {
    auto& shooter = ctx->CreateGameObject("Shooter");
    shooter.transform().SetPosition({0, 1, 0});
    // This box reaches from z = -1 to z = 1, so the rocket starts inside it at z = 0.5.
    shooter.AddComponent<engine::BoxCollider>().size = {2, 2, 2};
    auto& wall = ctx->CreateGameObject("Wall");
    wall.transform().SetPosition({0, 1, 20});
    // The wall is 1 thick around z = 20, so its near face, where the blast is expected, is at
    // 19.5.
    wall.AddComponent<engine::BoxCollider>().size = {10, 10, 1};

    engine::Ref<RPGBullet> rocket = Launch({0, 1, 0.5f}, {0, 1, 100}, &shooter);
    Step(3);
    EXPECT_TRUE(rocket) << "the shooter's own body does not set it off";
    EXPECT_TRUE(ctx->StepUntil([&] { return !rocket; }, 60));
    auto blasts = Events("blast");
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_NEAR(blasts[0]["pos"][2].get<float>(), 19.5f, 1.5f);
}

TEST_F(RPGBulletTest, AnUnusableTargetIsRefused) {
    // One value is not a number and the other is finite but too large; both must leave the rocket
    // unlaunched.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), 2.0e6f}) {
        RPGBullet* rocket = Launch({0, 50, 0}, {0, bad, 10});
        ASSERT_NE(rocket, nullptr);
        EXPECT_FALSE(rocket->launched());
        ctx->Destroy(rocket->gameObject());
    }
}

}  // namespace
}  // namespace weaponstest
