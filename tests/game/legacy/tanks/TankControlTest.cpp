// The tank's shared core with scripted input and the fixed 1/30 s clock, on a tank built in
// code and a fake legacy player: the stick rule, smoothing, the cannon's cool-down and ray,
// constraints, the damage steps and destruction, the fall, run-over, and offline boarding.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Physics.h"
#include "game/opponents/enemies/Enemy.h"
#include "tests/game/legacy/tanks/TankFixture.h"

namespace {

using game::TankControlBase;
using tanktest::FakeRider;
using tanktest::OfflineTank;
using tanktest::OnlineTank;
using tanktest::TankWorld;

class TankTest : public ::testing::Test, public TankWorld {
  protected:
    // Boards `tank` through its trigger and the "Drive" button.
    template <class T>
    void Board(T& tank) {
        // The player has to stand inside the tank's trigger already, or the button does nothing. A
        // failed assert leaves only this helper; the test that called it goes on.
        Step(2);  // start, then the trigger enter
        Tap("Drive");
        Step();
        ASSERT_TRUE(tank.drived);
    }
    float Yaw(engine::Transform& t) {
        float y = t.eulerAngles().y;
        // Maps 0..360 to -180..180, so that a small left turn of 350 degrees reads as -10 and
        // fabs() gives the real size of the turn.
        return y > 180 ? y - 360 : y;
    }
};

TEST_F(TankTest, TheStickTurnsOrDrivesByTheDominantAxis) {
    struct Row {
        float h, v;
        bool turns, moves;
    };
    // Equal sticks forward turn without driving, a stronger vertical drives without turning, and
    // both at -0.9 do both. The last row shows that the rule is not symmetric in sign.
    for (const Row& r :
         {Row{0.9f, 0.9f, true, false}, Row{0.5f, 0.9f, false, true}, Row{-0.9f, -0.9f, true, true}}) {
        SCOPED_TRACE(std::to_string(r.h) + ", " + std::to_string(r.v));
        OfflineTank& tank = Tank<OfflineTank>();
        Board(tank);
        engine::Vector3 start = tank.transform().position();
        in->SetAxis("Horizontal", r.h);
        in->SetAxis("Vertical", r.v);
        StepSeconds(2);
        in->SetAxis("Horizontal", 0);
        in->SetAxis("Vertical", 0);
        EXPECT_EQ(std::fabs(Yaw(tank.transform())) > 5, r.turns) << Yaw(tank.transform());
        engine::Vector3 moved = tank.transform().position() - start;
        // Settling or falling must not pass for driving, so height is left out of the distance.
        moved.y = 0;
        EXPECT_EQ(moved.Magnitude() > 1, r.moves) << moved.Magnitude();
        // Offline boarding makes the player a child of the tank. It has to get out before the tank
        // is destroyed, and is then put back beside the origin for the next row's Board().
        Tap("EndDrive");
        Step();
        tank.gameObject().SetActive(false);
        ctx.Destroy(tank.gameObject());
        player->transform().SetPosition({3.5f, 0, 0});
        Step(4);
    }
}

TEST_F(TankTest, ThrottleAndTurretFollowTheirSmoothTimes) {
    OnlineTank& tank = Tank<OnlineTank>();
    Board(tank);
    camera->transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    in->SetAxis("Vertical", 1);
    // A critically damped follow from 0 to 1 after one smooth time: 1 - 3 / e^2.
    const float oneSmoothTime = 1 - 3 * std::exp(-2.0f);
    // 0.5 s is one smooth time for the turret: 1 - 3 / e^2 is about 0.594, so roughly 53 of the 90
    // degrees are done.
    StepSeconds(0.5f);
    EXPECT_NEAR(tank.y, 90 * oneSmoothTime, 3);
    EXPECT_NEAR(Yaw(*tank.transform().GetChild(0)), 90 * oneSmoothTime, 3);
    // Brings the total to 2 s, one smooth time for the throttle, which therefore stands at the
    // same 0.594 of full.
    StepSeconds(1.5f);
    EXPECT_NEAR(tank.tempSpeed, oneSmoothTime, 0.03);
    EXPECT_FLOAT_EQ(tank.realSpeed, tank.tempSpeed * tank.carSpeed);
    // Released while free, the throttle falls back with the same smooth time.
    in->SetAxis("Vertical", 0);
    Tap("EndDrive");
    // Five smooth times, after which far less than 0.01 of the throttle is left.
    StepSeconds(10);
    EXPECT_NEAR(tank.tempSpeed, 0, 0.01);
}

TEST_F(TankTest, TheCannonCoolsDownAndOnlyAHitMakesABlast) {
    OnlineTank& tank = Tank<OnlineTank>();
    Board(tank);
    auto* cold = hud->tankFireColdIma.Get();
    ASSERT_NE(cold, nullptr);
    // Nothing ahead: the shot misses, no blast.
    camera->transform().SetRotation(engine::Quaternion::Euler(-30, 0, 0));
    Tap("TankFire");
    Step();
    ASSERT_EQ(Events("tank_shot").size(), 1u);
    EXPECT_FALSE(Events("tank_shot")[0]["hit"].get<bool>());
    EXPECT_EQ(Count("Shell"), 0);
    EXPECT_TRUE(Shown(cold));
    float fired = ctx.Time().time;
    EXPECT_NEAR(tank.nextTankFire, fired + tank.tankFireTime, 1e-4);
    // Half way: the fill shows what is left; an early press does nothing.
    StepSeconds(1.5f);
    // The first check follows the formula, time left divided by the full cool-down. The second
    // pins the number: about 1.5 s of 3 s are left, so 0.5.
    EXPECT_NEAR(cold->fillAmount(), (tank.nextTankFire - ctx.Time().time) / tank.tankFireTime, 1e-4);
    EXPECT_NEAR(cold->fillAmount(), 0.5f, 0.02f);
    Tap("TankFire");
    Step();
    EXPECT_EQ(Events("tank_shot").size(), 1u);
    // The unchanged time shows that an early press does not start the cool-down again.
    EXPECT_NEAR(tank.nextTankFire, fired + tank.tankFireTime, 1e-4);
    // With the 1.5 s before, this goes just past the 3 s cool-down, and the icon has to be gone.
    StepSeconds(1.6f);
    EXPECT_FALSE(Shown(cold));
    // A wall 30 m ahead: a hit and a blast at the hit point, named after the driver; the ray
    // passes through the tank's own hull and turret.
    engine::GameObject& wall = ctx.CreateGameObject("Wall");
    wall.transform().SetPosition({0, 3.5f, 30});
    wall.AddComponent<engine::BoxCollider>().size = {20, 20, 1};
    camera->transform().SetRotation(engine::Quaternion::identity());
    Step();
    Tap("TankFire");
    Step();
    ASSERT_EQ(Events("tank_shot").size(), 2u);
    EXPECT_TRUE(Events("tank_shot")[1]["hit"].get<bool>());
    // The wall is 1 thick and centred at 30, so its near face is at 29.5.
    EXPECT_NEAR(Events("tank_shot")[1]["point"][2].get<float>(), 29.5f, 0.1f);
    EXPECT_EQ(Count("Shell"), 1);
    EXPECT_EQ(tank.DriverName(), "Hero");
}

TEST_F(TankTest, ConstraintsFollowDrivingAndTheEnvironment) {
    OnlineTank& tank = Tank<OnlineTank>();
    Step();
    EXPECT_EQ(tank.rb->constraints, TankControlBase::kFreeConstraints);
    Board(tank);
    EXPECT_EQ(tank.rb->constraints, TankControlBase::kDrivenConstraints);
    EXPECT_EQ(rider->driveOn, 1);
    Tap("EndDrive");
    Step();
    EXPECT_FALSE(tank.drived);
    EXPECT_EQ(tank.rb->constraints, TankControlBase::kFreeConstraints);
    EXPECT_EQ(rider->driveOff, 1);
    ASSERT_EQ(Events("tank_leave").size(), 1u);
    EXPECT_EQ(Events("tank_leave")[0]["why"], "button");
    // Touching "Environment" while free freezes it again; while driven it does not.
    engine::Collision ground;
    // The collision is built by hand with just the object it touched, so no physics contact is
    // needed to reach the handler.
    ground.gameObject = engine::Ref<engine::GameObject>(testsupport::ObjectAt(ctx, "Ground"));
    // Cleared first, so that the value read after the call can only have been set by it.
    tank.rb->constraints = 0;
    tank.OnCollisionEnter(ground);
    EXPECT_EQ(tank.rb->constraints, TankControlBase::kFreeConstraints);
    tank.SetDrive(true);
    tank.OnCollisionEnter(ground);
    EXPECT_EQ(tank.rb->constraints, TankControlBase::kDrivenConstraints);
}

TEST_F(TankTest, DamageWarnsTheLocalDriverAndDestroysOnce) {
    OnlineTank& tank = Tank<OnlineTank>();
    Board(tank);
    auto* danger = hud->dangerous.Get();
    ASSERT_NE(danger, nullptr);
    // Turned off by hand so that the checks start from a known state; boarding may already have
    // touched it.
    hud->SetDangerOff();
    tank.UpdateHP(60);
    EXPECT_FALSE(Shown(danger));  // a health update alone warns no one
    tank.takeTankDamage(10);
    EXPECT_EQ(tank.TankHp(), 50);
    EXPECT_TRUE(Shown(danger));
    EXPECT_NEAR(hud->carHP->fillAmount(), 0.5f, 1e-4);
    // Bad updates are dropped.
    for (float bad : {std::nanf(""), 101.0f, INFINITY}) tank.UpdateHP(bad);
    EXPECT_EQ(tank.TankHp(), 50);
    // Five more hits: the tank goes at the first health at or below 0, once.
    for (int i = 0; i < 7; ++i) tank.takeTankDamage(10);
    EXPECT_TRUE(tank.Destroyed());
    EXPECT_EQ(Events("tank_destroy").size(), 1u);
    EXPECT_TRUE(Events("tank_destroy")[0]["ejected"].get<bool>());
    ASSERT_EQ(rider->hits.size(), 1u);
    EXPECT_EQ(rider->hits[0], (std::pair<float, std::string>{100, "Other"}));
    EXPECT_EQ(Count("Boom"), 1);
    EXPECT_FALSE(Shown(danger));
    // Destruction takes effect when a frame runs, so the reference is taken now and has to read as
    // empty after the step.
    engine::Ref<engine::GameObject> gone(&tank.gameObject());
    Step();
    EXPECT_FALSE(gone);
}

TEST_F(TankTest, ARemoteCandidateGetsNoWarningAndIsNeverEjected) {
    OnlineTank& tank = Tank<OnlineTank>();
    // Set before the trigger sees the player, so the tank knows this rider as remote from the
    // start.
    rider->local = false;
    Step(2);
    auto* danger = hud->dangerous.Get();
    hud->SetDangerOff();
    tank.SetDrive(true);
    tank.UpdateHP(60);
    tank.takeTankDamage(10);
    EXPECT_FALSE(Shown(danger));
    // Health stands at 50, so five hits of 10 bring it to exactly 0.
    for (int i = 0; i < 5; ++i) tank.takeTankDamage(10);
    EXPECT_TRUE(tank.Destroyed());
    EXPECT_TRUE(rider->hits.empty());
    EXPECT_EQ(Count("Boom"), 1);
}

TEST_F(TankTest, BoardingAtLowHealthWarns) {
    OnlineTank& tank = Tank<OnlineTank>();
    Step(2);
    // Lowered before anyone is aboard and the sign then switched off, so the warning can only come
    // from boarding.
    tank.UpdateHP(50);
    hud->SetDangerOff();
    Board(tank);
    EXPECT_TRUE(Shown(hud->dangerous.Get()));
}

TEST_F(TankTest, BelowTheFloorTheDriverTakes1000AFrameUntilDeadThenTheTankIsFree) {
    OnlineTank& tank = Tank<OnlineTank>();
    // 2500 goes to 1500, 500 and then below 0, so three hits are due and a fourth must not come.
    rider->hp = 2500;
    Board(tank);
    // Without gravity the tank stays at -40 instead of falling on while the frames are counted.
    tank.rb->useGravity = false;
    tank.transform().SetPosition({0, -40, 0});
    Step();
    EXPECT_EQ(rider->hits.size(), 1u);
    // Two of these three frames bring the remaining hits; the last one finds the driver dead and
    // adds none.
    Step(3);
    ASSERT_EQ(rider->hits.size(), 3u);
    for (auto& [damage, killer] : rider->hits) EXPECT_EQ(damage, 1000);
    EXPECT_FALSE(tank.drived);
    EXPECT_EQ(tank.rb->constraints, TankControlBase::kFreeConstraints);
    EXPECT_EQ(Events("tank_leave").back()["why"], "driver_dead");
}

TEST_F(TankTest, OnlyAMovingDrivenTankRunsPlayersOverAndNeverItsDriver) {
    OnlineTank& tank = Tank<OnlineTank>();
    Board(tank);
    engine::GameObject& other = ctx.CreateGameObject("Other");
    other.SetTag("Player");
    engine::Collision hit;
    hit.gameObject = engine::Ref<engine::GameObject>(&other);
    // The handler judges movement by the body's velocity, so setting it is enough and the tank
    // need not really drive.
    tank.rb->SetVelocity({});
    tank.OnCollisionEnter(hit);
    EXPECT_TRUE(tank.runOver.empty());  // at rest
    tank.rb->SetVelocity({0, 0, 5});
    engine::Collision self;
    self.gameObject = engine::Ref<engine::GameObject>(player);
    tank.OnCollisionEnter(self);
    EXPECT_TRUE(tank.runOver.empty());  // its own driver
    tank.OnCollisionEnter(hit);
    ASSERT_EQ(tank.runOver.size(), 1u);
    EXPECT_EQ(Events("tank_runover").back()["damage"], 10000);
    // A copy that is not the driver's applies nothing.
    rider->local = false;
    tank.OnCollisionEnter(hit);
    // Still 1 from the call above: with the rider no longer local the same collision adds nothing.
    EXPECT_EQ(tank.runOver.size(), 1u);
}

TEST_F(TankTest, OfflineRunOverHurtsAnEnemyWithThePlayerAsHurtTarget) {
    OfflineTank& tank = Tank<OfflineTank>();
    // Nobody boards here. The frames let the tank start and notice the player, who is later
    // expected as the hurt target.
    Step(2);
    engine::GameObject& body = ctx.CreateGameObject("Enemy0");
    body.SetTag("Enemy");
    auto& enemy = body.AddComponent<game::Enemy>();
    enemy.HP(100);
    engine::Collision hit;
    hit.gameObject = engine::Ref<engine::GameObject>(&body);
    tank.rb->SetVelocity({});
    tank.OnCollisionEnter(hit);
    EXPECT_EQ(enemy.HP(), 100);
    tank.rb->SetVelocity({0, 0, 3});  // moving, driven or not
    tank.OnCollisionEnter(hit);
    EXPECT_LE(enemy.HP(), 0);
    EXPECT_EQ(enemy.hurtTarget.Get(), &player->transform());
}

TEST_F(TankTest, OfflineBoardingShrinksTheRiderAndLeavingRestoresItWithTheLayers) {
    OfflineTank& tank = Tank<OfflineTank>();
    Board(tank);
    engine::Transform& body = player->transform();
    EXPECT_TRUE(rider->inTank);
    EXPECT_EQ(body.parent(), &tank.transform());
    // Scale and position are relative to the tank, since the player is its child by now.
    EXPECT_EQ(body.localScale(), (engine::Vector3{0.1f, 0.1f, 0.1f}));
    EXPECT_EQ(body.localPosition(), (engine::Vector3{0, 1, 0}));
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(9, 13));
    EXPECT_EQ(tank.rb->constraints, TankControlBase::kDrivenConstraints);
    // The engine follows pause and resume while driven.
    EXPECT_TRUE(tank.tankAudio->isPlaying());
    tank.TankPause();
    EXPECT_FALSE(tank.tankAudio->isPlaying());
    tank.TankGoOn();
    EXPECT_TRUE(tank.tankAudio->isPlaying());
    Tap("EndDrive");
    Step();
    EXPECT_FALSE(rider->inTank);
    EXPECT_EQ(body.parent(), nullptr);
    // Leaving sets the scale to 0.8, not to 1.
    EXPECT_EQ(body.localScale(), (engine::Vector3{0.8f, 0.8f, 0.8f}));
    EXPECT_NEAR(engine::Vector3::Distance(body.position(), tank.playerPos->position()), 0, 1e-3);
    EXPECT_EQ(tank.lookPos.Get(), &testsupport::ObjectAt(ctx, "Hero/LookPos")->transform());
    EXPECT_EQ(camera->target.Get(), tank.lookPos.Get());
    EXPECT_FALSE(tank.tankAudio->isPlaying());
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(9, 13));  // for 0.1 s more
    // Three frames of 1/30 s make up the 0.1 s after which layers 9 and 13 collide again.
    Step(3);
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(9, 13));
}

TEST_F(TankTest, OfflineTankDoesNothingWithoutTheLegacyPlayer) {
    OfflineTank& tank = Tank<OfflineTank>();
    // Leaves the tank without a rider to find, although a tagged player still stands in the
    // trigger.
    tank.fake = nullptr;
    Step(2);
    Tap("Drive");
    Step();
    EXPECT_FALSE(tank.drived);
    EXPECT_FALSE(tank.getIn);
    ASSERT_EQ(Events("tank_ready").size(), 1u);
    EXPECT_EQ(Events("tank_ready")[0]["hp"], 100);
    EXPECT_EQ(Events("tank_ready")[0]["mode"], "offline");
}

}  // namespace

namespace {

TEST_F(TankTest, ATankWhoseDriverWasDestroyedCanBeBoardedAgain) {
    OnlineTank& tank = Tank<OnlineTank>();
    Board(tank);
    // The driver vanishes without "EndDrive", so the tank has to notice the dead reference by
    // itself and free the seat.
    ctx.Destroy(*player);
    Step(2);
    EXPECT_FALSE(tank.drived);
    EXPECT_EQ(tank.Rider(), nullptr);
    engine::GameObject& next = ctx.CreateGameObject("Next");
    next.SetTag("Player");
    next.transform().SetPosition({-3.5f, 0, 0});
    // The trigger needs a collider to sense the newcomer, who waits on the other side of the tank.
    next.AddComponent<engine::CapsuleCollider>().center = {0, 0.9f, 0};
    FakeRider second(next);
    second.name = "Next";
    // The tank keeps a plain pointer to this local object, so it has to outlive the steps below.
    tank.fake = &second;
    Step(2);
    Tap("Drive");
    Step();
    EXPECT_TRUE(tank.drived);
    EXPECT_EQ(tank.DriverName(), "Next");
}

}  // namespace
