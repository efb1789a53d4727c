// The shipped offline match scene holds what its controller, zones and enemies index: 45 landing
// points, paratrooper bodies in the order of the enemy templates, a final zone for every circle
// centre that has room for the last spawn and holds the last circle, and plane routes whose every
// start and end cross the drop zone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/GameTypes.h"
#include "game/flow/circle/DuQuanPos.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/flow/plane/LandTriggerOffline.h"
#include "game/opponents/enemies/DownCreatOffline.h"
#include "game/opponents/enemies/Enemy.h"
#include "game/opponents/enemies/EnemyCreatTriggerOffline.h"
#include "tests/support/SceneHelpers.h"

namespace {

using game::SingledModeContraled;

// Loads the shipped scene anew for every test and keeps the controller in c. No frame is stepped,
// so the tests see the scene as loading leaves it.
class OfflineContentTest : public ::testing::Test {
  protected:
    OfflineContentTest() {
        // The scene names its components by type, so the types have to be registered before
        // anything is loaded.
        game::RegisterGameTypes(registry);
        content = testsupport::LoadContentOrEmpty(BR_CONTENT_DIR);
        engine::ContextOptions options;
        options.content = content;
        ctx = std::make_unique<engine::Context>(registry, options);
        // Instance() takes no context argument and looks in the current one, so the scope must be
        // open before the scene is loaded and the controller fetched.
        scope = std::make_unique<engine::ContextScope>(*ctx);
        ctx->Log().SetCapture(true);
        EXPECT_TRUE(ctx->LoadSceneNow("MainScene_Offline")) << ctx->SceneError();
        // Stays null when the scene holds no controller. A constructor cannot use ASSERT_ macros,
        // so each test begins by checking c itself.
        c = SingledModeContraled::Instance().Get();
    }
    ~OfflineContentTest() override {
        // The scope refers to the context and is closed first; the registry outlives both.
        scope.reset();
        ctx.reset();
    }

    engine::TypeRegistry registry;
    std::shared_ptr<engine::ContentLibrary> content;
    std::unique_ptr<engine::Context> ctx;
    std::unique_ptr<engine::ContextScope> scope;
    SingledModeContraled* c = nullptr;
};

// Instantiates every enemy template with the body of the same index, because a mismatch in these
// parallel lists would show up only when a paratrooper lands and turns into an enemy.
TEST_F(OfflineContentTest, LandingPointsAndTemplatesAreWhatTheControllerIndexes) {
    ASSERT_NE(c, nullptr);
    ASSERT_GE(c->downMovePos.size(), size_t(SingledModeContraled::LandingPoints));
    for (auto& point : c->downMovePos) EXPECT_TRUE(point);
    // A paratrooper body and the enemy it becomes share their index.
    ASSERT_EQ(c->downPlayerPrefabs.size(), c->enemyPrefabs.size());
    for (size_t i = 0; i < c->enemyPrefabs.size(); ++i) {
        SCOPED_TRACE(c->enemyPrefabs[i].path);
        engine::GameObject* enemy = ctx->Instantiate(c->enemyPrefabs[i]);
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->tag(), "Enemy");
        game::Enemy* e = enemy->GetComponent<game::Enemy>();
        ASSERT_NE(e, nullptr);
        // The ID stored in the template has to equal its position in enemyPrefabs, so reordering
        // the list means renumbering the templates too.
        EXPECT_EQ(e->enemyID, static_cast<int>(i));
        EXPECT_EQ(e->enemyWeapons.size(), 3u);
        for (auto& gun : e->enemyWeapons) EXPECT_TRUE(gun);
        EXPECT_NE(e->m_RayPoint, nullptr);
        EXPECT_NE(e->m_NavMeshAgent, nullptr);
        EXPECT_NE(e->_animator, nullptr);
        engine::GameObject* body = ctx->Instantiate(c->downPlayerPrefabs[i]);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->tag(), "DownCreat");
        EXPECT_NE(body->GetComponent<game::DownCreatOffline>(), nullptr);
        EXPECT_NE(body->GetComponent<engine::CapsuleCollider>(), nullptr);
    }
}

// Follows the link from each possible circle centre to its zone, then compares the zone's box with
// the circle at its last size. A centre added without a link or with too small a zone fails under
// its own name.
TEST_F(OfflineContentTest, EveryCircleCentreLinksAZoneThatHoldsTheLastSpawnAndTheLastCircle) {
    ASSERT_NE(c, nullptr);
    ASSERT_FALSE(c->duQuanPos.empty());
    ASSERT_TRUE(c->duQuan);
    auto* circle = c->duQuan->GetComponent<engine::CapsuleCollider>();
    ASSERT_NE(circle, nullptr);
    // The circle's radius at the last stage's scale bound.
    const float finalRadius = circle->radius * SingledModeContraled::Stages[5].scaleAbove;
    for (auto& centreRef : c->duQuanPos) {
        ASSERT_TRUE(centreRef);
        SCOPED_TRACE(centreRef->gameObject().name());
        auto* centre = centreRef->gameObject().GetComponent<game::DuQuanPos>();
        ASSERT_NE(centre, nullptr);
        game::EnemyCreatTriggerOffline* zone = centre->enemyCreatTriggerOffline.Get();
        ASSERT_NE(zone, nullptr);
        // The final zone spawns up to alive - 1 = 8 enemies at 9 alive.
        EXPECT_GE(zone->enemyCreatPos.size(), 8u);
        EXPECT_TRUE(zone->path);
        auto* box = zone->GetComponent<engine::BoxCollider>();
        ASSERT_TRUE(box && box->isTrigger);
        engine::Bounds b = box->bounds();
        engine::Vector3 p = centreRef->position();
        // Distance from the box centre plus the radius must not exceed the half width. With an
        // offset of 30 and a radius of 60, for example, an extent of 100 is enough and one of 80
        // is not.
        EXPECT_LE(std::fabs(p.x - b.center.x) + finalRadius, b.extents.x);
        EXPECT_LE(std::fabs(p.z - b.center.z) + finalRadius, b.extents.z);
        // The two checks above cover x and z; this one also requires the centre's height to lie
        // within the box.
        EXPECT_TRUE(b.Contains(p));
    }
}

// Tries every pairing of a left and a right point, since any route that misses the trigger would
// leave the plane without a drop zone on its way.
TEST_F(OfflineContentTest, EveryStartAndEndOfTheFlightCrossTheDropZone) {
    ASSERT_NE(c, nullptr);
    auto drops = ctx->FindObjectsOfType<game::LandTriggerOffline>();
    ASSERT_EQ(drops.size(), 1u);
    auto* box = drops[0]->GetComponent<engine::BoxCollider>();
    ASSERT_TRUE(box && box->isTrigger);
    engine::Bounds zone = box->bounds();
    ASSERT_FALSE(c->leftWayPoints.empty());
    ASSERT_FALSE(c->rightWayPoints.empty());
    for (auto& left : c->leftWayPoints)
        for (auto& right : c->rightWayPoints) {
            engine::Vector3 a = left->position(), b = right->position();
            bool crosses = false;
            // Samples 1001 points along the route, both ends included, and stops at the first one
            // inside. The float divisor matters: with integers the fraction would be 0 until the
            // last step.
            for (int s = 0; s <= 1000 && !crosses; ++s)
                crosses = zone.Contains(engine::Vector3::Lerp(a, b, s / 1000.0f));
            EXPECT_TRUE(crosses) << left->gameObject().name() << " to " << right->gameObject().name();
        }
}

}  // namespace
