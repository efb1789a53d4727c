// Physics scenarios: a small world per behaviour (ground box on layer 15, a few boxes, a
// trigger), stepped through the context's frame like game code sees it.
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/world/PhysicsWorld.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

constexpr int kGround = 15;
constexpr int kGroundMask = 1 << kGround;

// Counts the contact callbacks its object receives, by the other collider's object name.
class ContactLog : public Component {
  public:
    std::vector<std::string> enters, exits, collisions;
    int stays = 0;
    float lastRelativeSpeed = 0;
    void OnTriggerEnter(Collider& other) override { enters.push_back(other.gameObject().name()); }
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnTriggerExit(Collider& other) override { exits.push_back(other.gameObject().name()); }
    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back(c.gameObject->name());
        lastRelativeSpeed = c.relativeVelocity.Magnitude();
    }
};

class PhysicsTest : public ::testing::Test {
  protected:
    testsupport::TestWorld world{[](TypeRegistry& reg) { RegisterPhysics(reg); }};
    Context& ctx = world.AddContext();

    GameObject& Box(const std::string& name, Vector3 pos, Vector3 size, int layer = 0, bool trigger = false) {
        GameObject& go = ctx.CreateGameObject(name);
        go.SetLayer(layer);
        go.transform().SetPosition(pos);
        auto& box = go.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return go;
    }
    GameObject& Ground() { return Box("ground", {0, -0.5f, 0}, {100, 1, 100}, kGround); }
    GameObject& Walker(Vector3 pos) {
        GameObject& go = ctx.CreateGameObject("walker");
        go.transform().SetPosition(pos);
        go.AddComponent<CharacterController>();
        return go;
    }
};

TEST_F(PhysicsTest, RaycastFiltersByLayerMask) {
    Ground();
    Box("crate", {0, 1, 5}, {1, 2, 1}, 8);
    Box("ghost", {0, 1, 10}, {1, 2, 1}, 2);  // "Ignore Raycast"
    struct Case {
        Vector3 origin, dir;
        int mask;
        const char* expect;  // null: no hit
        float distance;
    };
    const Case cases[] = {
        {{0, 10, 0}, {0, -1, 0}, kGroundMask, "ground", 10},
        {{0, 10, 0}, {0, -1, 0}, 1 << 8, nullptr, 0},
        {{0, 10, 0}, {0, -1, 0}, Physics::DefaultRaycastLayers, "ground", 10},
        {{0, 1, 0}, {0, 0, 1}, Physics::AllLayers, "crate", 4.5f},
        {{0, 1, 0}, {0, 0, 1}, kGroundMask, nullptr, 0},
        {{0, 1, 7}, {0, 0, 1}, Physics::DefaultRaycastLayers, nullptr, 0},  // layer 2 is skipped
        {{0, 1, 7}, {0, 0, 1}, Physics::AllLayers, "ghost", 2.5f},
        {{0, 10, 0}, {0, -1, 0}, 0, nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool got = Physics::Raycast(c.origin, c.dir, hit, Physics::Infinity, c.mask);
        SCOPED_TRACE(std::string("expect ") + (c.expect ? c.expect : "none") + " mask " +
                     std::to_string(c.mask));
        ASSERT_EQ(got, c.expect != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.gameObject->name(), c.expect);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_EQ(hit.layer, hit.gameObject->layer());
        EXPECT_NEAR(Vector3::Distance(hit.point, c.origin + c.dir * c.distance), 0, 1e-3f);
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -3, 0}, hit, 20.0f, kGroundMask));  // direction normalised
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 9.5f, kGroundMask));  // too short
}

TEST_F(PhysicsTest, RayStartingInsideAColliderDoesNotHitIt) {
    Box("near", {0, 1, 0}, {2, 2, 2});
    Box("far", {0, 1, 6}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name(), "far");
    EXPECT_NEAR(hit.distance, 5, 1e-3f);

    auto all = Physics::RaycastAll({0, 1, -5}, {0, 0, 1}, 100);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject->name(), "near");
    EXPECT_EQ(all[1].gameObject->name(), "far");
    EXPECT_LT(all[0].distance, all[1].distance);

    // A line blocked only by an ignored object is clear; the other one still blocks.
    GameObject* nearObj = all[0].gameObject.Get();
    EXPECT_TRUE(Physics::Linecast({0, 1, -5}, {0, 1, 3}));
    EXPECT_FALSE(Physics::Linecast({0, 1, -5}, {0, 1, 3}, hit, {nearObj}));
    EXPECT_TRUE(Physics::Linecast({0, 1, -5}, {0, 1, 10}, hit, {nearObj}));
    EXPECT_EQ(hit.gameObject->name(), "far");

    // A sphere cast skips the ground it starts in and finds the wall ahead.
    Ground();
    RaycastHit cast;
    ASSERT_TRUE(Physics::SphereCast({0, 0.5f, -10}, 1.0f, {0, 0, 1}, cast, 10));
    EXPECT_EQ(cast.gameObject->name(), "near");
    EXPECT_NEAR(cast.distance, 10 - 1 - 1, 0.05f);
}

TEST_F(PhysicsTest, QueriesPassThroughTriggersAndSwitchedOffColliders) {
    Ground();
    Box("zone", {0, 1, 3}, {4, 4, 1}, 0, true);
    Box("wall", {0, 1, 8}, {4, 4, 1});
    GameObject& off = Box("off", {0, 1, 5}, {4, 4, 1});
    off.GetComponent<BoxCollider>()->SetEnabled(false);
    GameObject& inactive = Box("inactive", {0, 1, 6}, {4, 4, 1});
    inactive.SetActive(false);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name(), "wall");
    auto overlaps = Physics::OverlapSphere({0, 1, 3}, 0.5f);
    EXPECT_TRUE(overlaps.empty());
    EXPECT_TRUE(Physics::CheckSphere({0, 1, 0}, 2.0f, kGroundMask));
    EXPECT_FALSE(Physics::CheckSphere({0, 3, 0}, 2.0f, kGroundMask));
    EXPECT_FALSE(Physics::CheckSphere({0, 1, 0}, 2.0f, 1 << 8));

    // Moving a collider between queries moves it for the next query, with no step between.
    Transform& wall = ctx.Find("wall")->transform();
    wall.SetPosition({0, 1, 2});
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name(), "wall");
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
    wall.SetLocalScale({1, 1, 3});  // now 3 deep: its near face is at z = 0.5
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 0.5f, 1e-3f);

    // A collider that rested long is read again at the next step, or at once on request.
    ctx.StepFrames(20);
    wall.SetPosition({0, 1, 4});
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    wall.SetPosition({0, 1, 6});
    ctx.StepFrame();
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(PhysicsTest, TriggerReportsEnterAndExitWhenTheTriggerMoves) {
    Ground();
    GameObject& walker = Walker({0, 1, 0});
    auto& walkerLog = walker.AddComponent<ContactLog>();
    GameObject& zone = Box("zone", {20, 1, 0}, {2, 2, 2}, 0, true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    Box("rock", {20, 0, 0}, {1, 1, 1});  // static and inside the zone: never reported

    ctx.StepFrames(2);
    EXPECT_TRUE(zoneLog.enters.empty());

    zone.transform().SetPosition({0, 1, 0});
    ctx.StepFrame();
    EXPECT_EQ(zoneLog.enters, std::vector<std::string>{"walker"});
    EXPECT_EQ(walkerLog.enters, std::vector<std::string>{"zone"});
    ctx.StepFrames(3);
    EXPECT_EQ(zoneLog.enters.size(), 1u);
    EXPECT_GT(zoneLog.stays, 0);
    EXPECT_TRUE(zoneLog.exits.empty());

    zone.transform().SetPosition({20, 1, 0});
    ctx.StepFrame();
    EXPECT_EQ(zoneLog.exits, std::vector<std::string>{"walker"});
    EXPECT_EQ(walkerLog.exits, std::vector<std::string>{"zone"});

    // Scaling a small trigger up around the walker counts as entering.
    zone.transform().SetPosition({0, 1, 3});
    zone.transform().SetLocalScale({0.1f, 0.1f, 0.1f});
    ctx.StepFrame();
    EXPECT_EQ(zoneLog.enters.size(), 1u);
    zone.transform().SetLocalScale({5, 5, 5});
    ctx.StepFrame();
    EXPECT_EQ(zoneLog.enters.size(), 2u);
}

// Trigger overlap at the boundary, for a turned trigger box and each kind of shape: just
// inside a face, just off it, near a corner on either side, and deep inside. The pairs are
// decided by a cheap test where the answer is clear and by Bullet near the surface; both must
// give the exact shapes' answer.
TEST_F(PhysicsTest, TurnedTriggerBoxMeetsShapesExactlyAtItsSurface) {
    enum Kind { Sphere, Capsule, Cube };
    struct Case {
        const char* what;
        Kind kind;
        Vector3 local;  // probe centre in the trigger's frame (half extents 2, 1, 3)
        bool touching;
    };
    const Case cases[] = {
        {"sphere just inside +x", Sphere, {2.5f - 0.05f, 0.3f, 0.5f}, true},
        {"sphere just off +x", Sphere, {2.5f + 0.05f, 0.3f, 0.5f}, false},
        {"sphere just inside -z", Sphere, {0.4f, -0.2f, -3.5f + 0.05f}, true},
        {"sphere just off -z", Sphere, {0.4f, -0.2f, -3.5f - 0.05f}, false},
        {"sphere off the corner", Sphere, {2.3f, 1.3f, 3.3f}, false},  // 0.52 from the corner
        {"sphere on the corner", Sphere, {2.2f, 1.2f, 3.2f}, true},    // 0.35 from the corner
        {"sphere deep inside", Sphere, {0.5f, 0.2f, -1}, true},
        {"sphere far away", Sphere, {9, 0, 0}, false},
        {"capsule just inside +z", Capsule, {0.5f, 0, 3.3f - 0.05f}, true},
        {"capsule just off +z", Capsule, {0.5f, 0, 3.3f + 0.05f}, false},
        {"capsule end just above +y", Capsule, {0.5f, 2 + 0.05f, 0}, false},
        {"capsule end just into +y", Capsule, {0.5f, 2 - 0.05f, 0}, true},
        {"capsule deep inside", Capsule, {-1, 0, 1}, true},
        {"cube just inside -x", Cube, {-2.5f + 0.05f, 0, 0}, true},
        {"cube just off -x", Cube, {-2.5f - 0.05f, 0, 0}, false},
        {"cube deep inside", Cube, {0, 0, 2}, true},
    };
    const Quaternion turn = Quaternion::Euler(20, 35, 0);
    std::vector<ContactLog*> logs;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Vector3 origin{static_cast<float>(i) * 40.0f, 10, 0};
        GameObject& zone = Box("zone", origin, {4, 2, 6}, 0, true);
        zone.transform().SetRotation(turn);
        GameObject& probe = ctx.CreateGameObject(c.what);
        probe.transform().SetPosition(origin + turn * c.local);
        probe.transform().SetRotation(turn);  // shapes lie along the trigger's axes
        auto& rb = probe.AddComponent<Rigidbody>();
        rb.isKinematic = true;
        rb.useGravity = false;
        if (c.kind == Sphere) {
            probe.AddComponent<SphereCollider>().radius = 0.5f;
        } else if (c.kind == Capsule) {
            auto& cap = probe.AddComponent<CapsuleCollider>();
            cap.radius = 0.3f;
            cap.height = 2;  // along local y: reaches 1 above and below its centre
        } else {
            probe.AddComponent<BoxCollider>().size = {1, 1, 1};
        }
        logs.push_back(&probe.AddComponent<ContactLog>());
    }
    ctx.StepFrames(2);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(logs[i]->enters.size(), cases[i].touching ? 1u : 0u) << cases[i].what;
}

TEST_F(PhysicsTest, SwitchedOffColliderLeavesTheTriggerWithoutExit) {
    Ground();
    GameObject& zone = Box("zone", {0, 1, 0}, {4, 4, 4}, 0, true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    GameObject& walker = Walker({0, 1, 0});
    auto* body = walker.GetComponent<CharacterController>();

    ctx.StepFrame();
    ASSERT_EQ(zoneLog.enters.size(), 1u);  // created inside: enters at the next step

    body->SetEnabled(false);
    ctx.StepFrames(2);
    EXPECT_TRUE(zoneLog.exits.empty());
    body->SetEnabled(true);
    ctx.StepFrame();
    EXPECT_EQ(zoneLog.enters.size(), 2u);

    walker.SetActive(false);
    ctx.StepFrames(2);
    EXPECT_TRUE(zoneLog.exits.empty());
    walker.SetActive(true);
    ctx.StepFrame();
    EXPECT_EQ(zoneLog.enters.size(), 3u);

    // detectCollisions off takes the body out of triggers too, again with no exit.
    body->detectCollisions = false;
    ctx.StepFrames(2);
    body->Move({0, -0.01f, 0});
    ctx.StepFrames(2);
    EXPECT_TRUE(zoneLog.exits.empty());

    ctx.Destroy(walker);
    ctx.StepFrames(2);
    EXPECT_TRUE(zoneLog.exits.empty());
    EXPECT_EQ(zoneLog.enters.size(), 3u);
}

TEST_F(PhysicsTest, CharacterWalksUpASlopeAndStopsAtAWall) {
    Ground();
    // A 20 degree ramp rising along +z from z = 2, then a wall across its top.
    GameObject& ramp = Box("ramp", {0, 0, 0}, {6, 0.2f, 12});
    ramp.transform().SetRotation(Quaternion::Euler(-20, 0, 0));
    ramp.transform().SetPosition(
        {0, 12 * 0.5f * std::sin(20 * Mathf::Deg2Rad) - 0.1f, 2 + 6 * std::cos(20 * Mathf::Deg2Rad)});
    float wallZ = 2 + 12 * std::cos(20 * Mathf::Deg2Rad) - 1.0f;
    Box("wall", {0, 5, wallZ + 0.5f}, {6, 10, 1});

    GameObject& walker = Walker({0, 1.1f, 0});
    auto* body = walker.GetComponent<CharacterController>();
    body->Move({0, -0.2f, 0});
    ASSERT_TRUE(body->isGrounded());
    EXPECT_NEAR(walker.transform().position().y, 1.0f, body->skinWidth + 0.01f);

    float lastY = walker.transform().position().y;
    bool climbed = false;
    for (int i = 0; i < 300; ++i) {
        body->Move({0, -0.3f, 0.1f});
        float y = walker.transform().position().y;
        if (y > lastY + 1e-3f) climbed = true;
        lastY = y;
    }
    Vector3 end = walker.transform().position();
    EXPECT_TRUE(climbed);
    EXPECT_TRUE(body->isGrounded());
    EXPECT_NEAR(end.z, wallZ - body->radius, body->skinWidth + 0.02f);  // held at the wall
    EXPECT_GT(end.y, 2.5f);                                             // up on the ramp
    EXPECT_NE(body->collisionFlags() & CollisionFlags::Sides, 0);
}

// Two characters dropped at one point, each mirrored on the other's client a frame late (a
// network copy with its limb collider): neither pushes the other out, so they do not chase
// each other across the map; a box it starts inside still pushes a character out.
TEST_F(PhysicsTest, CharactersDoNotPushOutOfOtherCharactersButStillOutOfABox) {
    Ground();
    GameObject& a = Walker({0, 50, 0});
    GameObject& copyOfB = Walker({0.05f, 50, 0});  // the other player's late copy
    GameObject& limb = ctx.CreateGameObject("limb");
    limb.transform().SetParent(&copyOfB.transform());
    limb.transform().SetLocalPosition({0, 0.5f, 0});
    limb.AddComponent<CapsuleCollider>();
    auto* body = a.GetComponent<CharacterController>();
    for (int frame = 0; frame < 120; ++frame) {
        body->Move({0, -0.3f, 0});
        Vector3 late = a.transform().position();
        copyOfB.transform().SetPosition({late.x + 0.05f, late.y, late.z});
        ctx.StepFrame();
    }
    EXPECT_NEAR(a.transform().position().x, 0.0f, 0.01f);
    EXPECT_NEAR(a.transform().position().z, 0.0f, 0.01f);

    // A crate it starts inside pushes it out.
    GameObject& c = Walker({20, 1.1f, 0});
    Box("crate", {20.3f, 1, 0}, {1, 2, 1});
    ctx.StepFrame();
    c.GetComponent<CharacterController>()->Move({0, -0.1f, 0});
    EXPECT_LT(c.transform().position().x, 20.3f - 0.5f - 0.4f);
}

TEST_F(PhysicsTest, CharacterStepsAndSlopesFollowItsLimits) {
    Ground();
    Box("step", {0, 0.1f, 3}, {4, 0.2f, 2});   // 0.2 high: under stepOffset 0.3
    Box("ledge", {5, 0.3f, 3}, {4, 0.6f, 2});  // 0.6 high: a wall
    GameObject& steep = Box("steep", {-6, 0, 4}, {4, 0.2f, 8});
    steep.transform().SetRotation(Quaternion::Euler(-60, 0, 0));

    struct Case {
        float x;
        float minY, maxY;  // where the feet end
        float maxZ;
    };
    const Case cases[] = {
        {0, 0.15f, 0.35f, 10},     // climbs the step
        {5, -0.05f, 0.1f, 2},      // stopped by the ledge
        {-6, -0.05f, 0.6f, 3.7f},  // cannot walk up 60 degrees (rising from z = 4)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("x = " + std::to_string(c.x));
        GameObject& w = Walker({c.x, 1.0f, 0});
        auto* body = w.GetComponent<CharacterController>();
        body->Move({0, -0.1f, 0});
        for (int i = 0; i < 35; ++i) body->Move({0, -0.2f, 0.1f});  // ends at z = 3.5
        Vector3 feet = w.transform().position() - Vector3{0, 1, 0};
        EXPECT_GE(feet.y, c.minY);
        EXPECT_LE(feet.y, c.maxY);
        EXPECT_LE(feet.z, c.maxZ);
        ctx.Destroy(w);
        ctx.StepFrame();
    }
}

TEST_F(PhysicsTest, DisabledOrCollisionlessCharacter) {
    Ground();
    GameObject& walker = Walker({0, 1.0f, 0});
    auto* body = walker.GetComponent<CharacterController>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject->name(), "walker");

    body->detectCollisions = false;  // out of queries, still moves with collisions
    EXPECT_FALSE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit));
    body->Move({0, -5, 0});
    EXPECT_TRUE(body->isGrounded());
    EXPECT_GT(walker.transform().position().y, 0.9f);

    body->SetEnabled(false);  // no movement at all
    body->Move({0, 0, 3});
    EXPECT_FLOAT_EQ(walker.transform().position().z, 0);
}

TEST_F(PhysicsTest, RigidBodyFallsAndRestsOnTheGround) {
    GameObject& ground = Ground();
    auto& groundLog = ground.AddComponent<ContactLog>();
    GameObject& crate = Box("crate", {0, 5, 0}, {1, 1, 1});
    auto& rb = crate.AddComponent<Rigidbody>();
    auto& log = crate.AddComponent<ContactLog>();
    ctx.StepFrames(90);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
    EXPECT_LT(rb.velocity().Magnitude(), 0.05f);
    EXPECT_EQ(log.collisions, std::vector<std::string>{"ground"});
    EXPECT_EQ(groundLog.collisions, std::vector<std::string>{"crate"});
    EXPECT_GT(log.lastRelativeSpeed, 5.0f);  // the speed before the impact

    // A ray hits the body where it now lies, and reports the body.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody.Get(), &rb);
    EXPECT_NEAR(hit.point.y, 1.0f, 0.06f);
}

TEST_F(PhysicsTest, ConstraintCodesFreezeAxes) {
    Ground();
    GameObject& frozen = Box("frozen", {0, 3, 0}, {1, 1, 1});
    auto& a = frozen.AddComponent<Rigidbody>();
    a.constraints = 126;
    GameObject& upright = Box("upright", {4, 3, 0}, {1, 1, 1});
    auto& b = upright.AddComponent<Rigidbody>();
    b.constraints = 80;  // rotation about x and z frozen

    a.AddForce({100, 0, 50});
    a.AddRelativeTorque({10, 10, 10});
    a.SetVelocity({3, 3, 3});
    b.AddRelativeTorque({10, 10, 10}, ForceMode::VelocityChange);
    ctx.StepFrames(30);

    EXPECT_TRUE(Vector3::Approximately(frozen.transform().position(), {0, 3, 0}, 1e-4f));
    EXPECT_LT(Quaternion::Angle(frozen.transform().rotation(), Quaternion::identity()), 0.01f);
    Vector3 e = upright.transform().eulerAngles();
    auto nearZero = [](float deg) { return std::min(deg, 360 - deg); };
    EXPECT_LT(nearZero(e.x), 0.5f);
    EXPECT_LT(nearZero(e.z), 0.5f);
    EXPECT_GT(nearZero(e.y), 5.0f);                              // yaw still turns
    EXPECT_NEAR(upright.transform().position().y, 0.5f, 0.05f);  // and it fell

    // Switching the code at run time frees the body.
    a.constraints = RigidbodyConstraints::None;
    ctx.StepFrames(30);
    EXPECT_LT(frozen.transform().position().y, 1.0f);
}

TEST_F(PhysicsTest, ForceModesAndGravity) {
    struct Case {
        ForceMode mode;
        float mass;
        float expectSpeed;  // after one push of 10 and one fixed step, gravity off
    };
    const Case cases[] = {
        {ForceMode::VelocityChange, 2, 10},
        {ForceMode::Impulse, 2, 5},
        {ForceMode::Acceleration, 2, 10 * 0.02f},
        {ForceMode::Force, 2, 5 * 0.02f},
    };
    for (const Case& c : cases) {
        GameObject& go = Box("b", {0, 10, 0}, {1, 1, 1});
        auto& rb = go.AddComponent<Rigidbody>();
        rb.mass = c.mass;
        rb.useGravity = false;
        rb.AddForce({10, 0, 0}, c.mode);
        ctx.GetSystem<PhysicsWorld>().FixedStep(ctx, 0.02f);
        EXPECT_NEAR(rb.velocity().x, c.expectSpeed, 1e-3f) << static_cast<int>(c.mode);
        ctx.Destroy(go);
        ctx.StepFrame();
    }
    Physics::SetGravity({0, -20, 0});
    GameObject& go = Box("g", {0, 10, 0}, {1, 1, 1});
    auto& rb = go.AddComponent<Rigidbody>();
    ctx.GetSystem<PhysicsWorld>().FixedStep(ctx, 0.02f);
    EXPECT_NEAR(rb.velocity().y, -0.4f, 1e-3f);
}

TEST_F(PhysicsTest, LayerNamesAndCollisionMatrix) {
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    LayerMask::SetLayerName(15, "Ground");
    EXPECT_EQ(LayerMask::GetMask("Default", "Water", "Ground", "Nope"), 1 | 16 | kGroundMask);
    EXPECT_EQ(LayerMask::LayerToName(15), "Ground");

    Ground();
    GameObject& ghost = Box("ghost", {0, 3, 0}, {1, 1, 1}, 9);
    ghost.AddComponent<Rigidbody>();
    GameObject& solid = Box("solid", {3, 3, 0}, {1, 1, 1}, 8);
    solid.AddComponent<Rigidbody>();
    Physics::IgnoreLayerCollision(9, kGround);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kGround, 9));
    ctx.StepFrames(45);
    EXPECT_LT(ghost.transform().position().y, -1.0f);  // fell through the ground
    EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.05f);

    // Queries do not use the matrix.
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 20, kGroundMask));

    // Characters respect it too.
    GameObject& walker = Walker({-3, 1, 0});
    walker.SetLayer(9);
    walker.GetComponent<CharacterController>()->Move({0, -2, 0});
    EXPECT_LT(walker.transform().position().y, 0);
}

TEST_F(PhysicsTest, TerrainHeightFieldIsHitFromAbove) {
    GameObject& go = ctx.CreateGameObject("terrain");
    go.SetLayer(kGround);
    go.transform().SetPosition({-10, 0, -10});
    auto& terrain = go.AddComponent<TerrainCollider>();
    terrain.sampleCountX = 3;
    terrain.sampleCountZ = 3;
    terrain.size = {20, 0, 20};
    terrain.heights = {0, 0, 0, 0, 4, 0, 0, 0, 0};  // a peak in the middle
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 50, 0}, {0, -1, 0}, hit, Physics::Infinity, kGroundMask));
    EXPECT_NEAR(hit.point.y, 4, 1e-3f);
    EXPECT_NEAR(terrain.SampleHeight({0, 0, 0}), 4, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({-7, 50, -7}, {0, -1, 0}, hit, Physics::Infinity, kGroundMask));
    EXPECT_NEAR(hit.point.y, terrain.SampleHeight({-7, 0, -7}), 0.05f);
    EXPECT_FALSE(Physics::Raycast({0, -5, 0}, {0, 1, 0}, 20, kGroundMask));  // one-sided

    GameObject& bad = ctx.CreateGameObject("bad");
    ctx.Log().SetCapture(true);
    auto& broken = bad.AddComponent<TerrainCollider>();
    (void)broken;
    EXPECT_TRUE(ctx.Log().Contains("TerrainCollider"));
}

// Hit boxes: colliders without a body below a moving character. Moves reach the next query of
// the same frame, whether game code sets the pose or the character controller moves it, and
// also once the hit boxes have rested long enough to sit with the level's static colliders.
TEST_F(PhysicsTest, MovedChildCollidersAreHitByTheNextQuery) {
    Ground();
    GameObject& walker = Walker({0, 1.1f, 0});
    walker.SetLayer(8);
    GameObject& head = ctx.CreateGameObject("head", &walker.transform());
    head.transform().SetLocalPosition({0, 0.8f, 0});
    head.AddComponent<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
    const int mask = 1 << 0;  // the hit box's layer only
    ctx.StepFrames(80);

    auto headAt = [&](Vector3 p) {
        RaycastHit hit;
        return Physics::Raycast(p + Vector3{0, 5, 0}, {0, -1, 0}, hit, 5.5f, mask) &&
               hit.gameObject->name() == "head";
    };
    ASSERT_TRUE(headAt({0, 1.9f, 0}));
    walker.transform().SetPosition({3, 1.1f, 0});
    EXPECT_TRUE(headAt({3, 1.9f, 0}));
    EXPECT_FALSE(headAt({0, 1.9f, 0}));

    walker.GetComponent<CharacterController>()->Move({0, 0, 2});
    Vector3 now = head.transform().position();
    EXPECT_NEAR(now.z, 2, 0.01f);
    EXPECT_TRUE(headAt(now));
    EXPECT_FALSE(headAt({3, 1.9f, 0}));

    // Turning the child alone (an animated limb) moves it too.
    head.transform().SetLocalPosition({0, 0.8f, 1.0f});
    EXPECT_TRUE(headAt(head.transform().position()));
}

// Pairs of colliders that stand still keep their answer from step to step, so every change of
// either side must still count: a trigger zone and a closed door (a box under a kinematic body)
// inside it, neither moving, through a sequence of edits to one side or the other.
TEST_F(PhysicsTest, StillPairsFollowEveryChangeOfEitherSide) {
    GameObject& zone = Box("zone", {0, 1, 0}, {4, 2, 4}, 0, true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    GameObject& door = Box("door", {0, 1, 0}, {1, 2, 0.2f}, 3);
    auto* doorBox = door.GetComponent<BoxCollider>();
    door.AddComponent<Rigidbody>().isKinematic = true;
    auto* zoneBox = zone.GetComponent<BoxCollider>();
    ctx.StepFrames(2);
    ASSERT_EQ(zoneLog.enters.size(), 1u);

    struct Case {
        const char* what;
        std::function<void()> edit;
        size_t enters, exits;  // totals after the edit and two steps
    };
    const Case cases[] = {
        {"standing still", [] {}, 1, 0},
        {"zone moved away by its transform",
         [&] {
             zone.transform().SetPosition({10, 1, 0});
         },
         1, 1},
        {"zone moved back",
         [&] {
             zone.transform().SetPosition({0, 1, 0});
         },
         2, 1},
        {"door's layer made to ignore the zone's", [&] { door.SetLayer(4); }, 2, 2},
        {"door's layer back", [&] { door.SetLayer(3); }, 3, 2},
        {"layer pair ignored", [&] { Physics::IgnoreLayerCollision(0, 3); }, 3, 3},
        {"layer pair collides again", [&] { Physics::IgnoreLayerCollision(0, 3, false); }, 4, 3},
        {"zone shrunk to beside the door",
         [&] {
             zoneBox->center = {1.5f, 0, 0}, zoneBox->size = {0.5f, 2, 4};
         },
         4, 4},
        {"door widened into it",
         [&] {
             doorBox->size = {3, 2, 0.2f};
         },
         5, 4},
        {"door no longer a body: two resting colliders", [&] { ctx.Destroy(door.GetComponent<Rigidbody>()); },
         5, 5},
        {"a body again", [&] { door.AddComponent<Rigidbody>().isKinematic = true; }, 6, 5},
        {"door turned into a trigger: the same pair carries on", [&] { doorBox->isTrigger = true; }, 6, 5},
        {"door switched off", [&] { doorBox->SetEnabled(false); }, 6, 5},
        {"and on", [&] { doorBox->SetEnabled(true); }, 7, 5},
    };
    Physics::IgnoreLayerCollision(0, 4);
    for (const Case& c : cases) {
        c.edit();
        ctx.StepFrames(2);
        EXPECT_EQ(zoneLog.enters.size(), c.enters) << c.what;
        EXPECT_EQ(zoneLog.exits.size(), c.exits) << c.what;
    }
}

// A collider's body is the nearest Rigidbody above it, whatever changed in the hierarchy or the
// component lists since it was last asked.
TEST_F(PhysicsTest, AttachedRigidbodyFollowsHierarchyAndComponentChanges) {
    GameObject& car = ctx.CreateGameObject("car");
    GameObject& seat = ctx.CreateGameObject("seat", &car.transform());
    GameObject& part = Box("part", {0, 0, 0}, {1, 1, 1});
    auto* box = part.GetComponent<BoxCollider>();
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    part.transform().SetParent(&seat.transform());
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    auto& carBody = car.AddComponent<Rigidbody>();
    EXPECT_EQ(box->attachedRigidbody(), &carBody);
    auto& seatBody = seat.AddComponent<Rigidbody>();
    EXPECT_EQ(box->attachedRigidbody(), &seatBody);
    ctx.Destroy(seatBody);
    ctx.StepFrame();
    EXPECT_EQ(box->attachedRigidbody(), &carBody);
    part.transform().SetParent(nullptr);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    part.transform().SetParent(&seat.transform());
    EXPECT_EQ(box->attachedRigidbody(), &carBody);
    ctx.Destroy(carBody);
    ctx.StepFrame();
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
}

// Many resting triggers, characters walking through a row of them: every zone crossed gives one
// enter and one exit in order, zones nobody reaches stay silent, and static colliders inside
// a static trigger are never reported.
TEST_F(PhysicsTest, TriggersAmongManyRestingOnesEnterAndExitInOrder) {
    Ground();
    std::vector<ContactLog*> zoneLogs;
    for (int i = 0; i < 10; ++i)
        zoneLogs.push_back(&Box("zone" + std::to_string(i), {5.0f + 6 * i, 1, 0}, {2, 2, 2}, 0, true)
                                .AddComponent<ContactLog>());
    std::vector<ContactLog*> farLogs;
    for (int i = 0; i < 400; ++i) {
        GameObject& far =
            Box("far", {-45.0f + (i % 20) * 4.5f, 1, 20.0f + (i / 20) * 1.2f}, {1, 1, 1}, 0, true);
        farLogs.push_back(&far.AddComponent<ContactLog>());
        if (i % 50 == 0)
            Box("rock", {-45.0f + (i % 20) * 4.5f, 1, 20.0f + (i / 20) * 1.2f}, {0.5f, 0.5f, 0.5f});
    }
    GameObject& a = Walker({0, 1.1f, 0});
    auto& aLog = a.AddComponent<ContactLog>();
    GameObject& b = Walker({0, 1.1f, -10});  // walks a parallel line that meets no zone
    auto& bLog = b.AddComponent<ContactLog>();
    ctx.StepFrames(60);  // everything has settled

    auto* ca = a.GetComponent<CharacterController>();
    auto* cb = b.GetComponent<CharacterController>();
    for (int frame = 0; frame < 140; ++frame) {
        ca->Move({0.5f, -0.1f, 0});
        cb->Move({0.5f, -0.1f, 0});
        ctx.StepFrame();
    }
    ASSERT_GT(a.transform().position().x, 64);
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i) {
        expected.push_back("zone" + std::to_string(i));
        EXPECT_EQ(zoneLogs[i]->enters, std::vector<std::string>{"walker"}) << i;
        EXPECT_EQ(zoneLogs[i]->exits, std::vector<std::string>{"walker"}) << i;
    }
    EXPECT_EQ(aLog.enters, expected);
    EXPECT_EQ(aLog.exits, expected);
    EXPECT_TRUE(bLog.enters.empty());
    for (ContactLog* log : farLogs) EXPECT_TRUE(log->enters.empty());

    // One standing still in a zone: one enter, stays every step, no exit.
    zoneLogs[0]->stays = 0;
    a.transform().SetPosition({5, 1.1f, 0});
    ctx.StepFrames(5);
    EXPECT_EQ(zoneLogs[0]->enters.size(), 2u);
    EXPECT_GE(zoneLogs[0]->stays, 4);
    EXPECT_EQ(zoneLogs[0]->exits.size(), 1u);
}

// The resting colliders' tree follows the level: colliders added later (one, or a whole batch),
// moved after resting long, switched off or destroyed.
TEST_F(PhysicsTest, RestingCollidersFollowAddsMovesAndRemovals) {
    Ground();
    for (int i = 0; i < 50; ++i) Box("crate", {-40.0f + i * 1.5f, 0.5f, 10}, {1, 1, 1});
    ctx.StepFrames(60);
    auto firstHit = [&](Vector3 from) {
        RaycastHit hit;
        return Physics::Raycast(from, {0, 0, 1}, hit, 100, ~kGroundMask) ? hit.gameObject->name()
                                                                         : std::string();
    };
    ASSERT_EQ(firstHit({-40, 0.5f, 0}), "crate");

    Box("late", {-40, 0.5f, 5}, {1, 1, 1});
    EXPECT_EQ(firstHit({-40, 0.5f, 0}), "late");
    for (int i = 0; i < 200; ++i) Box("batch", {-40.0f + i * 0.4f, 3.5f, 8}, {0.3f, 1, 0.3f});
    EXPECT_EQ(firstHit({-40, 3.5f, 0}), "batch");
    ctx.StepFrames(60);

    GameObject* late = ctx.Find("late");
    late->transform().SetPosition({20, 0.5f, 5});
    EXPECT_EQ(firstHit({-40, 0.5f, 0}), "crate");
    EXPECT_EQ(firstHit({20, 0.5f, 0}), "late");
    ctx.StepFrames(60);
    EXPECT_EQ(firstHit({20, 0.5f, 0}), "late");

    late->SetActive(false);
    EXPECT_EQ(firstHit({20, 0.5f, 0}), "crate");
    late->SetActive(true);
    EXPECT_EQ(firstHit({20, 0.5f, 0}), "late");
    ctx.Destroy(*late);
    ctx.StepFrame();
    EXPECT_EQ(firstHit({20, 0.5f, 0}), "crate");
    EXPECT_EQ(ctx.GetSystem<PhysicsWorld>().ColliderCount(), 1u + 50 + 200);
}

// Rays and query spheres against a bumpy height field land on its collision triangles.
TEST_F(PhysicsTest, TerrainRaysAndSpheresFollowTheTriangles) {
    GameObject& go = ctx.CreateGameObject("terrain");
    go.transform().SetPosition({-16, 2, -16});
    auto& terrain = go.AddComponent<TerrainCollider>();
    terrain.sampleCountX = terrain.sampleCountZ = 17;
    terrain.size = {32, 0, 32};
    for (int z = 0; z < 17; ++z)
        for (int x = 0; x < 17; ++x)
            terrain.heights.push_back(3 * std::sin(x * 0.9f) * std::cos(z * 0.7f) + ((x + z) % 3) * 0.4f);
    for (int i = 0; i < 40; ++i) {
        float a = i * 0.61f;
        Vector3 from{std::cos(a) * 10, 7, std::sin(a) * 10};
        Vector3 dir = Vector3{-std::cos(a), -0.25f - 0.02f * (i % 10), -std::sin(a) + 0.3f}.Normalized();
        float expected = -1;
        for (float s = 0; s < 40; s += 0.002f)
            if ((from + dir * s).y < terrain.SampleHeight(from + dir * s)) {
                expected = s;
                break;
            }
        RaycastHit hit;
        bool got = Physics::Raycast(from, dir, hit, 40);
        ASSERT_EQ(got, expected >= 0) << i;
        if (got) {
            EXPECT_NEAR(hit.distance, expected, 0.01f) << i;
            EXPECT_GT(hit.normal.y, 0) << i;
        }
        // A small sphere just above the surface does not touch it; one just into it does.
        Vector3 p{std::cos(a) * 12, 0, std::sin(a) * 12};
        p.y = terrain.SampleHeight(p);
        EXPECT_FALSE(Physics::CheckSphere(p + Vector3{0, 0.6f, 0}, 0.25f)) << i;
        EXPECT_TRUE(Physics::CheckSphere(p + Vector3{0, 0.2f, 0}, 0.25f)) << i;
    }
}

}  // namespace

// --- Colliders from binary assets ----------------------------------------------------------------

#include "engine/physics/MeshCollider.h"

TEST(ColliderAssets, TerrainAndMeshTakeTheSharedAssetDataInEveryContext) {
    auto content = std::make_shared<ContentLibrary>();
    // A 3 x 3 grid, 10 m square, flat at 2 m; a floor quad (two triangles, facing up) 1 m high.
    content->AddFloats("island/Flat", std::vector<float>(9, 2.0f));
    content->AddMesh("island/Floor",
                     MeshAsset{{{-5, 1, -5}, {5, 1, -5}, {5, 1, 5}, {-5, 1, 5}}, {0, 2, 1, 0, 3, 2}});
    testsupport::TestWorld world{[](TypeRegistry& reg) { RegisterPhysics(reg); }, content};
    std::shared_ptr<const std::vector<float>> seen[2];
    for (int i = 0; i < 2; ++i) {
        Context& ctx = world.AddContext(1 + i);
        ContextScope scope(ctx);
        GameObject& ground = ctx.CreateGameObject("terrain");
        ground.SetLayer(kGround);
        ground.transform().SetPosition({-5, 0, -5});
        auto& terrain = ground.AddComponent<TerrainCollider>();
        terrain.sampleCountX = terrain.sampleCountZ = 3;
        terrain.size = {10, 0, 10};
        terrain.heightsAsset = "island/Flat";
        seen[i] = terrain.HeightsData();
        EXPECT_TRUE(terrain.IsValid());
        EXPECT_FLOAT_EQ(terrain.SampleHeight({1, 0, 1}), 2.0f);
        GameObject& floor = ctx.CreateGameObject("floor");
        floor.SetLayer(kGround);
        floor.transform().SetPosition({20, 0, 0});
        floor.AddComponent<MeshCollider>().meshAsset = "island/Floor";
        ctx.StepFrame();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit, 20, kGroundMask));
        EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
        ASSERT_TRUE(Physics::Raycast({20, 10, 0}, Vector3::down(), hit, 20, kGroundMask));
        EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
        EXPECT_EQ(hit.gameObject->name(), "floor");
    }
    EXPECT_TRUE(seen[0]);
    EXPECT_EQ(seen[0], seen[1]) << "each context must use the one loaded array";
}

TEST(ColliderAssets, AMissingAssetIsLoggedAndLeavesTheColliderOut) {
    testsupport::TestWorld world{[](TypeRegistry& reg) { RegisterPhysics(reg); }};
    Context& ctx = world.AddContext();
    ctx.Log().SetCapture(true);
    GameObject& ground = ctx.CreateGameObject("terrain");
    auto& terrain = ground.AddComponent<TerrainCollider>();
    terrain.sampleCountX = terrain.sampleCountZ = 3;
    terrain.size = {10, 0, 10};
    terrain.heightsAsset = "island/Nowhere";
    GameObject& hut = ctx.CreateGameObject("hut");
    hut.AddComponent<MeshCollider>().meshAsset = "island/Nothing";
    ctx.StepFrame();
    EXPECT_FALSE(terrain.IsValid());
    EXPECT_FALSE(Physics::Raycast({5, 10, 5}, Vector3::down(), 20));
    std::string log;
    for (const auto& line : ctx.Log().Captured()) log += line.text + "\n";
    EXPECT_NE(log.find("island/Nowhere"), std::string::npos) << log;
    EXPECT_NE(log.find("island/Nothing"), std::string::npos) << log;
}

// A character controller let go with its capsule partly or wholly below the ground (a vehicle
// or glider seat under the surface) comes out on top of it: a height field from either depth,
// a mesh floor of either winding. One under a floor it does not touch stays under it, and one
// whose head is in a ceiling is pushed down, not lifted through it.
TEST(CharacterDepenetration, ACapsuleBelowTheGroundComesOutOnTop) {
    auto content = std::make_shared<ContentLibrary>();
    const std::vector<Vector3> quad{{-5, 1, -5}, {5, 1, -5}, {5, 1, 5}, {-5, 1, 5}};
    content->AddMesh("test/FloorUp", MeshAsset{quad, {0, 2, 1, 0, 3, 2}});
    content->AddMesh("test/FloorDown", MeshAsset{quad, {0, 1, 2, 0, 2, 3}});
    testsupport::TestWorld world{[](TypeRegistry& reg) { RegisterPhysics(reg); }, content};
    Context& ctx = world.AddContext();
    ContextScope scope(ctx);

    // Terrain over x, z in [-20, 20]: a 1-in-20 slope near the middle, a dip to -6 in a far
    // corner (so that its bounds reach below the deep start).
    GameObject& ground = ctx.CreateGameObject("terrain");
    ground.transform().SetPosition({-20, 0, -20});
    auto& terrain = ground.AddComponent<TerrainCollider>();
    terrain.sampleCountX = terrain.sampleCountZ = 3;
    terrain.size = {40, 0, 40};
    terrain.heights = {-6, 2, 3, 2, 2, 3, 2, 2, 3};
    struct Floor {
        const char* mesh;
        Vector3 at;
    };
    for (const Floor& f : {Floor{"test/FloorUp", {30, 0, 0}}, Floor{"test/FloorDown", {60, 0, 0}},
                           Floor{"test/FloorUp", {90, 2.5f, 0}}}) {
        GameObject& floor = ctx.CreateGameObject("floor");
        floor.transform().SetPosition(f.at);
        floor.AddComponent<MeshCollider>().meshAsset = f.mesh;
    }
    GameObject& under = ctx.CreateGameObject("under");
    under.transform().SetPosition({90, -0.5f, 0});
    under.AddComponent<BoxCollider>().size = {10, 1, 10};
    ctx.StepFrame();

    struct Case {
        const char* what;
        Vector3 at;     // the walker's foot point before the first move
        float surface;  // where its feet must end
    };
    const float slope = terrain.SampleHeight({5, 0, 5});
    const Case cases[] = {
        {"terrain, 1.3 m in", {5, slope - 1.3f, 5}, slope},
        {"terrain, wholly under", {5, slope - 4.0f, 5}, slope},
        {"mesh floor facing up, 1.3 m in", {31, 1 - 1.3f, 1}, 1},
        {"mesh floor facing down, 1.3 m in", {61, 1 - 1.3f, 1}, 1},
        {"under a floor it does not touch", {91, 0.1f, 1}, 0},
        // The head 0.3 m into a ceiling (the floor at 3.5 m over the box): pushed down onto the box,
        // never lifted through it.
        {"head into a ceiling", {91, 1.8f, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& w = ctx.CreateGameObject("walker");
        w.transform().SetPosition(c.at + Vector3{0, 1, 0});  // the default capsule's centre
        auto* body = &w.AddComponent<CharacterController>();
        for (int frame = 0; frame < 60; ++frame) {
            body->Move({0, -0.3f, 0});
            ctx.StepFrame();
        }
        const float feet = w.transform().position().y - 1;
        EXPECT_NEAR(feet, c.surface, body->skinWidth + 0.05f);
        EXPECT_TRUE(body->isGrounded());
        ctx.Destroy(w);
        ctx.StepFrame();
    }
}
