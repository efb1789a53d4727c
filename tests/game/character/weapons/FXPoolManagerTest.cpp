// The blood-spray pool and the general pool: the spray made on first use under a pool made on
// first use, back after 1 s and served again for any template; PoolManager at its 20 copies with
// and without growing.
#include <gtest/gtest.h>

#include "game/character/weapons/pools/FXPoolManager.h"
#include "game/character/weapons/pools/PoolManager.h"
#include "tests/game/character/weapons/WeaponsFixture.h"

namespace weaponstest {
namespace {

using game::FXPoolManager;

class FXPoolManagerTest : public WeaponsFixture {};

TEST_F(FXPoolManagerTest, ASprayBackInThePoolIsServedForAnyTemplate) {
    EXPECT_FALSE(FXPoolManager::instance());
    FXPoolManager& pool = FXPoolManager::GetInstance();
    EXPECT_EQ(pool.gameObject().name(), "FXPoolManager");
    EXPECT_EQ(&FXPoolManager::GetInstance(), &pool);

    engine::GameObject* spray = pool.FXInstantiate({"Weapons/BloodFX"});
    ASSERT_NE(spray, nullptr);
    EXPECT_TRUE(spray->activeSelf());
    StepSeconds(0.9f);
    EXPECT_TRUE(spray->activeSelf());
    StepSeconds(0.2f);
    EXPECT_FALSE(spray->activeSelf());
    ASSERT_EQ(pool.pools.size(), 1u);

    // Another template: the pooled spray comes back, active, and goes back again 1 s later.
    engine::GameObject* again = pool.FXInstantiate({"Weapons/BulletMark"});
    EXPECT_EQ(again, spray);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_TRUE(pool.pools.empty());
    StepSeconds(1.1f);
    EXPECT_FALSE(spray->activeSelf());
    EXPECT_EQ(pool.pools.size(), 1u);
}

TEST_F(FXPoolManagerTest, PoolManagerHandsOutItsCopiesThenGrowsOnlyWhenAllowed) {
    for (bool canGrow : {false, true}) {
        SCOPED_TRACE(canGrow ? "canGrow" : "fixed");
        auto& holder = ctx->CreateGameObject("Pool");
        auto& pool = holder.AddComponent<game::PoolManager>();
        pool.pooledObject = {"Weapons/BulletShell"};
        pool.canGrow = canGrow;
        Step();
        ASSERT_EQ(pool.pooledObjects.size(), 20u);

        std::vector<engine::GameObject*> out;
        for (int i = 0; i < 20; ++i) {
            engine::GameObject* o = pool.GetPooledObject();
            ASSERT_NE(o, nullptr);
            EXPECT_FALSE(o->activeSelf());
            o->SetActive(true);
            out.push_back(o);
        }
        engine::GameObject* extra = pool.GetPooledObject();
        if (canGrow) {
            ASSERT_NE(extra, nullptr);
            EXPECT_TRUE(extra->activeSelf());
            EXPECT_EQ(pool.pooledObjects.size(), 21u);
        } else {
            EXPECT_EQ(extra, nullptr);
            EXPECT_EQ(pool.pooledObjects.size(), 20u);
        }
        out[5]->SetActive(false);
        EXPECT_EQ(pool.GetPooledObject(), out[5]);
        ctx->Destroy(holder);
        Step();
    }
}

}  // namespace
}  // namespace weaponstest
