// The death body: the push, the freeze after the settle delay (or none before the removal),
// and the root-bone search.
#include "game/character/ragdoll/RagdollReplace.h"

#include <gtest/gtest.h>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/GameTypes.h"
#include "tests/support/TestWorld.h"

namespace {

class RagdollReplaceTest : public ::testing::Test {
  protected:
    // A body with a root bone and two limbs, each with a kinematic-off body and a collider.
    engine::GameObject& Body(float delay) {
        engine::GameObject& body = ctx.CreateGameObject("Body");
        body.transform().SetPosition({0, 100, 0});
        // parent moves down with each bone, so the result is a chain, Hips over Spine over Head,
        // and not three siblings.
        engine::GameObject* parent = &body;
        for (const char* bone : {"Hips", "Spine", "Head"}) {
            engine::GameObject& b = ctx.CreateGameObject(bone, &parent->transform());
            auto& rb = b.AddComponent<engine::Rigidbody>();
            // Without gravity the bones keep the speeds a test gives them, which the settle check
            // depends on.
            rb.useGravity = false;
            b.AddComponent<engine::SphereCollider>();
            parent = &b;
        }
        auto& ragdoll = body.AddComponent<game::RagdollReplace>();
        ragdoll.DisableDelay = delay;
        return body;
    }
    // world must come before ctx, which is a reference to a context that world owns.
    testsupport::TestWorld world{game::RegisterGameTypes};
    engine::Context& ctx = world.AddContext();
};

TEST_F(RagdollReplaceTest, APushChangesEveryBonesVelocity) {
    engine::GameObject& body = Body(2);
    world.Step();
    // A push of {1, 0, 0} is expected to give 5 along x and also 5 upwards, on each bone alike and
    // not just on the root.
    body.GetComponent<game::RagdollReplace>()->CopyTransformsRecurse({1, 0, 0});
    for (auto* rb : body.GetComponentsInChildren<engine::Rigidbody>()) {
        EXPECT_NEAR(rb->velocity().x, 5, 1e-4);
        EXPECT_NEAR(rb->velocity().y, 5, 1e-4);
        EXPECT_NEAR(rb->velocity().z, 0, 1e-4);
    }
}

TEST_F(RagdollReplaceTest, FreezesOnlyOnceTheRootHasSettled) {
    engine::GameObject& body = Body(1);
    world.Step();
    auto* ragdoll = body.GetComponent<game::RagdollReplace>();
    ASSERT_TRUE(ragdoll->RootRagdoll);
    // Spine and Head carry rigid bodies too, but a body nested below another does not replace it
    // as the root.
    EXPECT_EQ(ragdoll->RootRagdoll->name(), "Hips");
    auto* root = ragdoll->RootRagdoll->GetComponent<engine::Rigidbody>();
    root->SetVelocity({0.1414f, 0, 0});  // squared speed 0.02
    // A step is 1/30 s. The 1 s delay is over by now, but 0.02 is above the 0.01 limit on squared
    // speed, so the component must still be there.
    world.Step(33);                      // 1.1 s
    EXPECT_NE(body.GetComponent<game::RagdollReplace>(), nullptr);
    root->SetVelocity({0.099f, 0, 0});  // just under 0.01
    world.Step(2);
    // Freezing removes the component itself, so it is looked up again here; the ragdoll pointer
    // from above must not be used after this.
    EXPECT_EQ(body.GetComponent<game::RagdollReplace>(), nullptr);
    for (auto* rb : body.GetComponentsInChildren<engine::Rigidbody>()) EXPECT_TRUE(rb->isKinematic);
    EXPECT_TRUE(body.GetComponentsInChildren<engine::Collider>().empty());
    engine::Ref<engine::GameObject> ref(&body);
    // Steps so far are 1 + 33 + 2 = 36, and 60 more make 96, or 3.2 s.
    world.Step(60);
    EXPECT_FALSE(ref);  // removed 3 s after start
}

TEST_F(RagdollReplaceTest, ALongDelayMeansRemovalBeforeAnyFreeze) {
    engine::GameObject& body = Body(5);
    engine::Ref<engine::GameObject> ref(&body);
    // 89 steps are about 2.97 s, just short of the removal at 3 s; the 3 steps below bring it to
    // about 3.07 s. The 5 s delay is never reached.
    world.Step(89);
    ASSERT_TRUE(ref);
    EXPECT_FALSE(body.GetComponentsInChildren<engine::Collider>().empty());
    world.Step(3);
    EXPECT_FALSE(ref);
}

TEST_F(RagdollReplaceTest, NoRigidBodyFreezesAtTheDelay) {
    engine::GameObject& body = ctx.CreateGameObject("Empty");
    ctx.CreateGameObject("Bone", &body.transform());
    body.AddComponent<game::RagdollReplace>().DisableDelay = 1;
    // With no root body there is no speed to wait for, so the delay alone decides: 29 steps are
    // about 0.97 s, and 32 are about 1.07 s.
    world.Step(29);
    EXPECT_NE(body.GetComponent<game::RagdollReplace>(), nullptr);
    world.Step(3);
    EXPECT_EQ(body.GetComponent<game::RagdollReplace>(), nullptr);
}

TEST_F(RagdollReplaceTest, FindRootLetsTheLaterSiblingWin) {
    engine::GameObject& body = ctx.CreateGameObject("Body");
    engine::GameObject& a = ctx.CreateGameObject("A", &body.transform());
    ctx.CreateGameObject("Deep", &a.transform()).AddComponent<engine::Rigidbody>();
    ctx.CreateGameObject("B", &body.transform()).AddComponent<engine::Rigidbody>();
    auto& ragdoll = body.AddComponent<game::RagdollReplace>();
    // Called directly, without a step. The body under A is met first, and the one on B then takes
    // its place.
    ragdoll.FindRoot(body);
    ASSERT_TRUE(ragdoll.RootRagdoll);
    EXPECT_EQ(ragdoll.RootRagdoll->name(), "B");
}

}  // namespace
