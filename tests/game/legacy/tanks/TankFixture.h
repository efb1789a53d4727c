/*
 * Builds a one-context world in the constructor, after which a test adds tanks with Tank<T>() and
 * plays frames with Step and clicks with Tap. The two tank subclasses override the lookups by
 * which the tank rules find a rider and the match, and answer from public fields. Tank<T>() points
 * those fields at the world's one rider and one match, so tanks of the same world share both. What
 * the tank does to the rider is recorded in FakeRider, while trace lines are parsed into `trace`;
 * Events, Count and Shown read the outcome back.
 */
#pragma once
// A small tank world for the tank tests: flat ground tagged "Environment", the HUD, the scene
// camera, a match controller that has begun, a tank built in code (hull 6 m long on layer 13,
// turret as first child, a boarding trigger reaching 4 m beyond the hull, seat, exit point and
// camera point) and a scripted player standing beside it. The legacy player is reached through
// a FakeRider, so the tank's own rules are tested apart from the player controllers.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/GameTypes.h"
#include "game/character/PlayerCamera.h"
#include "game/flow/match/MatchControllerBase.h"
#include "game/legacy/tanks/TankControl.h"
#include "game/legacy/tanks/TankControlOffline.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "tests/support/SceneHelpers.h"
#include "tests/support/TestWorld.h"

namespace tanktest {

using json = nlohmann::json;

class FakeRider : public game::TankRider {
  public:
    explicit FakeRider(engine::GameObject& o) : object(&o) {}
    // False once the Ref is empty. Object() dereferences it unchecked, so callers ask here first.
    bool Present() const override { return static_cast<bool>(object); }
    engine::GameObject& Object() const override { return *object; }
    bool IsLocal() const override { return local; }
    bool IsDead() const override { return hp <= 0; }
    const std::string& Name() const override { return name; }
    int Actor() const override { return actor; }
    engine::Transform* LookPos() const override { return object ? &object->transform() : nullptr; }
    // Hits on a dead rider are not recorded, so `hits` holds just those that counted. The killing
    // hit is kept at full damage and hp may fall below zero: two hits of 60 leave two entries and
    // hp at -20, and a third is dropped.
    void TakeDamage(float damage, const std::string& killer) override {
        if (hp <= 0) return;
        hits.emplace_back(damage, killer);
        hp -= damage;
    }
    // As the legacy players do, the collider is off while driving.
    void DriveOn() override {
        // Counted before the collider lookup, so the call shows even for an object without a
        // collider. The lookup asks for the base Collider type and therefore finds a capsule or a
        // box alike.
        ++driveOn;
        if (auto* c = object->GetComponent<engine::Collider>()) c->SetEnabled(false);
    }
    void DriveOff() override {
        ++driveOff;
        if (auto* c = object->GetComponent<engine::Collider>()) c->SetEnabled(true);
    }
    void SetInTank(bool on) override { inTank = on; }

    engine::Ref<engine::GameObject> object;
    bool local = true;
    float hp = 100;
    std::string name = "Hero";
    int actor = 0;
    std::vector<std::pair<float, std::string>> hits;
    // Counters rather than flags, so that a second boarding or ejection for one event shows up in
    // a test; inTank keeps the last value alone.
    int driveOn = 0, driveOff = 0;
    bool inTank = false;
};

class OnlineTank : public game::TankControl {
  public:
    FakeRider* fake = nullptr;
    game::MatchControllerBase* match = nullptr;
    // Names of the objects handed to RunOverPlayer, in call order. The override accepts whatever
    // it is given, so a test checks here which objects the tank chose.
    std::vector<std::string> runOver;
    // Actors owning a legacy player, and its name.
    std::map<int, std::string> legacyPlayers;

  protected:
    game::TankRider* FindRider(engine::GameObject& o) override {
        // Compared by address: another object with the same name or tag is no rider.
        return fake && &fake->Object() == &o ? fake : nullptr;
    }
    game::MatchControllerBase* Controller() const override { return match; }
    bool RunOverPlayer(engine::GameObject& o) override {
        runOver.push_back(o.name());
        return true;
    }
    // The out-parameters are written on success alone; for an actor not in the map both keep their
    // old values.
    bool LegacyPlayerOf(int actor, std::string& name,
                        engine::Ref<engine::GameObject>& object) const override {
        auto it = legacyPlayers.find(actor);
        if (it == legacyPlayers.end()) return false;
        name = it->second;
        object = engine::Ref<engine::GameObject>(&gameObject());  // stands in for the remote player
        return true;
    }
};

class OfflineTank : public game::TankControlOffline {
  public:
    FakeRider* fake = nullptr;
    game::MatchControllerBase* match = nullptr;

  protected:
    // Takes no object to compare with, unlike FindRider of the online tank: the offline tank gets
    // the one rider whatever touched it.
    game::TankRider* PlayerRider() const override { return fake; }
    game::MatchControllerBase* Controller() const override { return match; }
};

// The trace sink captures `this`, so the fixture must stay at one address for its whole life.
class TankWorld {
  public:
    TankWorld() {
        engine::ContextScope scope(ctx);
        ctx.Log().SetCapture(true);
        ctx.Trace().SetSink([this](const std::string& line) { trace.push_back(json::parse(line)); });
        // The raw pointer is taken before ownership moves to the input system. Tap scripts clicks
        // through it, so it is good for as long as that system keeps this source.
        auto input = std::make_unique<engine::ScriptedInput>();
        in = input.get();
        ctx.GetSystem<engine::InputSystem>().SetSource(std::move(input));
        hud = ctx.Instantiate("UI/GameOnThePadPanel")->GetComponent<game::GameOnThePadPanel>();
        engine::GameObject& ground = ctx.CreateGameObject("Ground");
        ground.SetTag("Environment");
        // Half of the 1 m thickness lies below the origin, which puts the top of the ground at y =
        // 0.
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().size = {400, 1, 400};
        engine::GameObject& cam = ctx.CreateGameObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 3, -10});
        cam.AddComponent<engine::Camera>();
        camera = &cam.AddComponent<game::PlayerCamera>();
        match = &ctx.CreateGameObject("Match").AddComponent<game::MatchControllerBase>();
        match->isBegin = true;
        engine::GameObject& look = ctx.CreateGameObject("LookPos");
        look.SetTag("LookPos");
        engine::GameObject& p = ctx.CreateGameObject("Hero");
        p.SetTag("Player");
        p.SetLayer(game::TankControlBase::kPlayerLayer);
        p.transform().SetPosition({3.5f, 0, 0});  // beside the hull, inside the trigger
        p.transform().SetLocalScale({0.8f, 0.8f, 0.8f});
        auto& capsule = p.AddComponent<engine::CapsuleCollider>();
        capsule.radius = 0.4f;
        capsule.height = 1.8f;
        // Half of the height, so the capsule's foot is at the object's origin.
        capsule.center = {0, 0.9f, 0};
        look.transform().SetParent(&p.transform(), false);
        rider = std::make_unique<FakeRider>(p);
        player = &p;
    }

    // The tank at the origin facing +z. T is OnlineTank or OfflineTank.
    template <class T>
    T& Tank() {
        // Can be called more than once; each tank is built at the same origin, so a test that
        // wants several must move them apart.
        engine::ContextScope scope(ctx);
        engine::GameObject& t = ctx.CreateGameObject("Tank", nullptr);
        t.SetTag("Tank");
        t.SetLayer(game::TankControlBase::kTankLayer);
        // Created before the other children because the turret is found by its index: a child
        // added above this line would become child 0.
        engine::GameObject& turret = ctx.CreateGameObject("Turret", &t.transform());
        turret.transform().SetLocalPosition({0, 2.2f, 0});
        auto Point = [&](const char* name, engine::Vector3 at) {
            engine::GameObject& o = ctx.CreateGameObject(name, &t.transform());
            o.transform().SetLocalPosition(at);
            return engine::Ref<engine::Transform>(&o.transform());
        };
        engine::GameObject& trigger = ctx.CreateGameObject("Board", &t.transform());
        auto& box = trigger.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.center = {0, 1, 0};
        // Hull size plus 4 m on either side: 11 m wide and 14 m long. The trigger thus reaches x =
        // 5.5 and the hull x = 1.5, with the player at 3.5 between them.
        box.size = {3 + 8, 4, 6 + 8};
        auto& hull = t.AddComponent<engine::BoxCollider>();
        hull.center = {0, 1, 0};
        hull.size = {3, 2, 6};
        auto& rb = t.AddComponent<engine::Rigidbody>();
        rb.mass = 1000;
        auto& audio = t.AddComponent<engine::AudioSource>();
        audio.clip = engine::AudioClip{"TankEngine", 2.0f};
        T& tank = t.AddComponent<T>();
        // These fields are filled after AddComponent but before a Step, so code that runs with the
        // component's creation must not count on them.
        tank.fake = rider.get();
        tank.match = match;
        tank.playerSitPos = Point("SitPos", {0, 1.2f, 0});
        // Clear of the hull side at 1.5 and still inside the trigger, which ends at 5.5.
        tank.playerPos = Point("PlayerPos", {4, 0.5f, 0});
        tank.cameraLookPos = Point("CameraLookPos", {0, 3.5f, 0});
        tank.tankBullet = engine::Template{"Test/Shell"};
        tank.BombObj = engine::Template{"Test/Boom"};
        tanks.push_back(&t);
        return tank;
    }

    void Step(int frames = 1) { world.Step(frames); }
    // Thirty frames make a second, rounded to the nearest frame: 0.5 s gives 15 frames, 0.05 s
    // gives 2, and 0.01 s gives none.
    void StepSeconds(float s) { world.Step(static_cast<int>(s * 30.0f + 0.5f)); }
    int Frame() const { return ctx.FrameCount(); }
    // A click of `button` in the next frame.
    void Tap(const std::string& button) { in->Tap(button, ctx.FrameCount() + 1); }
    // Searches the whole trace since the world was built, oldest first, so events from earlier
    // steps of a test are included.
    std::vector<json> Events(const std::string& kind) const {
        std::vector<json> out;
        for (auto& e : trace)
            if (e.value("kind", "") == kind) out.push_back(e);
        return out;
    }
    // Objects already marked for destruction are left out, so a tank or shell destroyed in this
    // frame no longer counts.
    int Count(const std::string& name) const {
        int n = 0;
        for (engine::Transform* t : ctx.FindObjectsOfType<engine::Transform>())
            if (t->gameObject().name() == name && !t->gameObject().IsDestroyPending()) ++n;
        return n;
    }
    // Looks at the widget's own flag; a hidden parent is not noticed. Null counts as not shown.
    bool Shown(engine::Component* widget) const { return widget && widget->gameObject().activeSelf(); }

    // Static because it runs while `world` is being initialised. The shell and the explosion are
    // bare named objects, enough for Count to find them.
    static std::shared_ptr<engine::ContentLibrary> Content() {
        auto content = testsupport::LoadContentOrEmpty(BR_CONTENT_DIR);
        content->AddTemplate("Test/Shell", {{"object", {{"name", "Shell"}}}});
        content->AddTemplate("Test/Boom", {{"object", {{"name", "Boom"}}}});
        return content;
    }

    // Must stay above `ctx`, which is made from it: members are initialised in the order of
    // declaration.
    testsupport::TestWorld world{game::RegisterGameTypes, Content()};
    engine::Context& ctx = world.AddContext();
    engine::ScriptedInput* in = nullptr;
    game::GameOnThePadPanel* hud = nullptr;
    game::PlayerCamera* camera = nullptr;
    game::MatchControllerBase* match = nullptr;
    engine::GameObject* player = nullptr;
    // Owned here while the tanks hold a raw pointer to it; replacing the rider means setting
    // `fake` again on each tank.
    std::unique_ptr<FakeRider> rider;
    std::vector<engine::GameObject*> tanks;
    std::vector<json> trace;
};

}  // namespace tanktest
