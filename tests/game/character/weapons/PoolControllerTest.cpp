// The hit-mark pools: a mark made under the pool when it is empty, back 3 s after activation and
// handed out again; a steady rate of fire that stops growing the pool once warm; an unknown type
// before any valid request; the near-miss marks that use the bullet-mark pool.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "game/character/weapons/effects/AutoRecycleEffect.h"
#include "game/character/weapons/effects/HitMarks.h"
#include "game/character/weapons/effects/RandomFakeImpact.h"
#include "game/character/weapons/pools/PoolController.h"
#include "tests/game/character/weapons/WeaponsFixture.h"

namespace weaponstest {
namespace {

using game::PoolController;

class PoolControllerTest : public WeaponsFixture {
  protected:
    void SetUp() override {
        WeaponsFixture::SetUp();
        Spawn("Weapons/PoolController");
        Step();
        pool = PoolController::_instance().Get();
        ASSERT_NE(pool, nullptr);
    }
    PoolController* pool = nullptr;
};

TEST_F(PoolControllerTest, EmptyBulletMarkPoolMakesAMarkUnderThePoolThatComesBackAfter3sAndIsReused) {
    engine::GameObject* first = pool->GetEffect(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "BulletMark");
    EXPECT_EQ(first->transform().parent(), &pool->transform());
    // The 3 s run from this activation, not from GetEffect, which hands the mark out inactive.
    first->SetActive(true);

    // 2.9 s is 87 frames and the 0.2 s below adds 6, so the two checks stand at 2.9 s and 3.1 s,
    // on either side of the return.
    StepSeconds(2.9f);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_TRUE(pool->bulletMarkPool.empty());
    StepSeconds(0.2f);
    EXPECT_FALSE(first->activeSelf());
    ASSERT_EQ(pool->bulletMarkPool.size(), 1u);

    engine::GameObject* again = pool->GetEffect(1);
    EXPECT_EQ(again, first);
    EXPECT_FALSE(again->activeSelf()) << "the caller activates what it is handed";
    EXPECT_TRUE(pool->bulletMarkPool.empty());
}

TEST_F(PoolControllerTest, SteadyFireStopsGrowingThePoolOnceWarm) {
    // Ten marks a second, each placed as a shot places it.
    auto marksMade = [&] { return pool->transform().childCount(); };
    // Marks in use and marks waiting in the pool are both children of the pool, so the child count
    // is the number of marks ever made, and a constant count means that marks are being reused.
    int warm = 0;
    for (int frame = 0; frame < 30 * 12; ++frame) {
        // Every third frame at 30 frames a second gives ten marks a second. Each stays out for 3
        // s, so about 30 are out at once, which is where the bounds of 30 to 32 come from.
        if (frame % 3 == 0) {
            ASSERT_NE(game::HitMarks::Place({1, 0, 1}, {0, 1, 0}), nullptr);
        }
        Step();
        // Frame 150 is 5 s in, well after the first marks have come back at 3 s; the remaining 7 s
        // must be served from returned marks.
        if (frame == 30 * 5) warm = marksMade();
    }
    EXPECT_GE(warm, 30);
    EXPECT_LE(warm, 32);
    EXPECT_EQ(marksMade(), warm) << "no mark made after the pool was warm";
}

TEST_F(PoolControllerTest, UnknownTypeBeforeAnyValidRequestHandsOutNothingAndAfterOneKeepsThatKind) {
    EXPECT_EQ(pool->GetEffect(7), nullptr);
    EXPECT_EQ(pool->transform().childCount(), 0);

    engine::GameObject* melee = pool->GetEffect(0);
    ASSERT_NE(melee, nullptr);
    EXPECT_EQ(melee->name(), "MeleeMark");
    // The pool remembers the kind of the last valid request. Type 7 is still unknown, but after
    // the request for type 0 it yields another melee mark instead of null.
    engine::GameObject* keepsKind = pool->GetEffect(7);
    ASSERT_NE(keepsKind, nullptr);
    EXPECT_EQ(keepsKind->name(), "MeleeMark");
}

TEST_F(PoolControllerTest, MeleeMarkSwingTurnsTheMarkByTheSwingSide) {
    engine::GameObject* mark = pool->GetEffect(0);
    ASSERT_NE(mark, nullptr);
    auto* recycle = mark->GetComponent<game::AutoRecycleEffect>();
    ASSERT_NE(recycle, nullptr);
    ASSERT_TRUE(recycle->markTr);
    // The same mark is turned three times, so the yaw has to be set afresh on each call: adding at
    // least 10 degrees to a yaw of 110 or more would miss the 10 to 29 range expected for sides 0
    // and -1.
    for (int side : {1, 0, -1}) {
        recycle->PlayEffect(side, {0, 1, 0});
        float yaw = recycle->markTr->localEulerAngles().y;
        if (side == 1) {
            EXPECT_GE(yaw, 109.9f);
            EXPECT_LE(yaw, 129.1f);
        } else {
            EXPECT_GE(yaw, 9.9f);
            EXPECT_LE(yaw, 29.1f);
        }
    }
}

TEST_F(PoolControllerTest, NearMissMarksOnlyOnGroundThatTakesMarks) {
    // A character's near-miss points above three grounds: markable, layer 13, and nothing.
    auto& character = ctx->CreateGameObject("Character");
    auto& fake = character.AddComponent<game::RandomFakeImpact>();
    auto& point = ctx->CreateGameObject("Point", &character.transform());
    point.transform().SetPosition({0, 5, 0});
    fake.Pos = {&point};

    struct Case {
        int layer;
        bool ground;
        bool marked;
    };
    for (Case c : {Case{15, true, true}, Case{13, true, false}, Case{15, false, false}}) {
        SCOPED_TRACE("layer " + std::to_string(c.layer) + (c.ground ? "" : ", no ground"));
        engine::GameObject* ground = nullptr;
        if (c.ground) {
            ground = &ctx->CreateGameObject("Ground");
            ground->SetLayer(c.layer);
            // The box is 1 high and centred on the origin, so its top lies at y = 0.5, the height
            // expected of the mark.
            ground->AddComponent<engine::BoxCollider>().size = {20, 1, 20};
        }
        // Cleared so that a mark left from the previous case cannot pass for a new one.
        fake.bulletMark.Reset();
        fake.GetFakePos();
        EXPECT_EQ(static_cast<bool>(fake.bulletMark), c.marked);
        if (c.marked) {
            EXPECT_TRUE(fake.bulletMark->activeSelf());
            EXPECT_NEAR(fake.bulletMark->transform().position().y, 0.5f, 1e-3f);
        }
        // The ground must be gone before the next case starts, above all before the last one,
        // which expects nothing under the point.
        if (ground) ctx->Destroy(*ground);
        Step();
    }
}

}  // namespace
}  // namespace weaponstest
