// The character on the shipped content, offline: set-up in the waiting room and at the drop,
// the parachute's fall and drift onto the island, the first landing and what follows it
// (walking by root motion, a wall that stops the walk), the frame loop's deadly height and
// the dead character's remaining steps, and footsteps that never repeat the clip just played.
#include <gmock/gmock.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/GameTypes.h"
#include "game/character/CharacterControl.h"
#include "game/character/PhotonCharacterView.h"
#include "game/flow/match/SingledModeContraled.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/flow/props/DoorController.h"
#include "net/NetworkView.h"
#include "tests/support/SceneHelpers.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Vector3;
using game::CharacterControl;

// A mask with the bit of layer 15 set, not the layer number: Raycast takes masks.
constexpr int kGround = 1 << 15;

// Each test gets a world on the shipped content, with scripted input going in and trace events
// coming out. Tests step frames by hand and hold a ContextScope while they use the helpers.
class CharacterOfflineTest : public ::testing::Test {
  protected:
    // Besides gtest, the set-up test calls this itself to get a fresh world in the middle of a
    // test. The content is loaded once and reused, while the trace, world and context are
    // replaced, so pointers into the previous world are dead afterwards.
    void SetUp() override {
        trace_.clear();
        if (!content_) content_ = testsupport::LoadContentOrEmpty(BR_CONTENT_DIR);
        world_ = std::make_unique<testsupport::TestWorld>(game::RegisterGameTypes, content_);
        ctx_ = &world_->AddContext(7);
        ctx_->Log().SetCapture(true);
        // Each trace line is parsed as it arrives, so Events() can filter by field. A line that is
        // not valid JSON would throw here.
        ctx_->Trace().SetSink(
            [this](const std::string& line) { trace_.push_back(nlohmann::json::parse(line)); });
    }
    // ASSERT_TRUE leaves only this helper when loading fails; the calling test carries on.
    void Load(const std::string& scene) {
        ASSERT_TRUE(ctx_->LoadSceneNow(scene));
        ctx_->StepFrames(2);
    }
    engine::ScriptedInput& Input() { return ctx_->GetSystem<engine::InputSystem>().Script(); }
    // Tap() wants the number of the frame in which the key goes down. That is the one the next
    // StepFrame() runs, so this must be asked right before stepping.
    int NextFrame() const { return ctx_->FrameCount() + 1; }
    // Returns copies, so a result taken earlier does not grow with later frames. Events without a
    // "kind" count as having an empty one.
    std::vector<nlohmann::json> Events(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (auto& e : trace_)
            if (e.value("kind", std::string()) == kind) out.push_back(e);
        return out;
    }
    // Ground height below (x, z) on layer 15.
    float GroundAt(float x, float z) {
        // The ray runs from height 2000 down to -2000. On a miss the test is marked failed but the
        // function still returns the height of the untouched hit.
        engine::RaycastHit hit;
        EXPECT_TRUE(engine::Physics::Raycast({x, 2000, z}, {0, -1, 0}, hit, 4000, kGround));
        return hit.point.y;
    }
    // A character of the shipped template dropped at `at`.
    CharacterControl* Drop(Vector3 at) {
        // The single frame lets the character start before the test looks at it. A failed
        // instantiation gives null, so callers check the result before use.
        engine::GameObject* go =
            ctx_->Instantiate("PlayerPrefab/Player0", at, engine::Quaternion::identity());
        EXPECT_NE(go, nullptr);
        ctx_->StepFrame();  // Start
        return go ? go->GetComponent<CharacterControl>() : nullptr;
    }
    // A flat, open spot of the island: the offline landing point with the least slope around it.
    Vector3 FlatSpot() {
        // Needs the match scene loaded, since the candidates come from its controller. A
        // candidate's slope is the largest height difference to four points along z: differences
        // of 1, 3, 2 and 0.5 give 3. The smallest slope wins, and the first one on a tie.
        auto* controller = game::SingledModeContraled::Instance().Get();
        Vector3 best;
        float bestSlope = 1e9f;
        for (auto& p : controller->downMovePos) {
            // Entries may be empty references and are skipped.
            if (!p) continue;
            Vector3 c = p->transform().position();
            float h = GroundAt(c.x, c.z);
            float slope = 0;
            for (float d : {-20.0f, -10.0f, 10.0f, 20.0f})
                slope = std::max(slope, std::fabs(GroundAt(c.x, c.z + d) - h));
            if (slope < bestSlope) {
                bestSlope = slope;
                best = {c.x, h, c.z};
            }
        }
        return best;
    }

    std::shared_ptr<engine::ContentLibrary> content_;
    std::unique_ptr<testsupport::TestWorld> world_;
    // Not owned: the context belongs to world_ and changes with it in SetUp().
    engine::Context* ctx_ = nullptr;
    std::vector<nlohmann::json> trace_;
};

TEST_F(CharacterOfflineTest, EveryPlayerTemplateIsACompleteCharacterWithFourBackpackSlots) {
    engine::ContextScope scope(*ctx_);
    std::vector<std::string> players;
    // rfind with position 0 matches only at the start of the path, so this picks the paths that
    // begin with the prefix.
    for (const std::string& path : content_->TemplatePaths())
        if (path.rfind("PlayerPrefab/Player", 0) == 0) players.push_back(path);
    ASSERT_EQ(players.size(), 8u);  // one for each character the lobby sells
    for (const std::string& path : players) {
        SCOPED_TRACE(path);
        // No scene is loaded and no frame runs before the checks, so they see the template's own
        // state, such as a parachute that is still inactive.
        engine::GameObject* go = ctx_->Instantiate(path, Vector3(0, 500, 0), engine::Quaternion::identity());
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->name(), path.substr(std::string("PlayerPrefab/").size()));
        EXPECT_EQ(go->tag(), "Player");
        auto* c = go->GetComponent<CharacterControl>();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->backpackWeapons.size(), 4u);
        EXPECT_EQ(c->_fallingSpeed, 10.0f);
        EXPECT_NE(go->GetComponent<game::PhotonCharacterView>(), nullptr);
        EXPECT_NE(go->GetComponent<engine::CharacterController>(), nullptr);
        EXPECT_NE(go->GetComponent<engine::AudioSource>(), nullptr);
        auto* view = go->GetComponent<net::NetworkView>();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->observeTransform);
        ASSERT_TRUE(c->headCollider);
        EXPECT_EQ(c->headCollider->gameObject().tag(), "Head");
        ASSERT_TRUE(c->parachuteTemp);
        EXPECT_FALSE(c->parachuteTemp->activeSelf());
        EXPECT_TRUE(c->bloodPos && c->lookAtPos && c->playerTarget);
        ASSERT_FALSE(c->ragDallColliders.empty());
        // The limbs' colliders are off and their bodies kinematic, so forces do not move them
        // while the character is in its normal state.
        for (auto& limb : c->ragDallColliders) {
            ASSERT_TRUE(limb);
            EXPECT_FALSE(limb->enabled());
            auto* body = limb->gameObject().GetComponent<engine::Rigidbody>();
            ASSERT_NE(body, nullptr);
            EXPECT_TRUE(body->isKinematic);
        }
        for (const char* child : {"axeHolster", "deagleHolster", "leftHolster", "rightHolster", "remmington"})
            EXPECT_NE(go->transform().Find(child), nullptr) << child;
        EXPECT_NE(go->GetComponentInChildren<engine::Camera>(true), nullptr);
        engine::Destroy(go);
    }
    ctx_->StepFrame();
}

TEST_F(CharacterOfflineTest, SetUpInTheWaitingRoomAndAtTheDrop) {
    // One row per starting situation. An empty device goes with the waiting room, where no
    // drop_start event is expected.
    struct Row {
        const char* scene;
        int useGlider;
        bool drops;
        const char* device;
    };
    for (const Row& row :
         {Row{"WaitScene_Offline", 0, false, ""}, Row{"MainScene_Offline", 0, true, "parachute"},
          Row{"MainScene_Offline", 1, true, "glider"}}) {
        SCOPED_TRACE(std::string(row.scene) + " UseGlider " + std::to_string(row.useGlider));
        // A fresh world per row keeps the previous row's character and events out. It has to come
        // before the scope, which binds to the new context.
        SetUp();
        engine::ContextScope scope(*ctx_);
        // The preferences must be in place before the scene loads, because a character set up
        // during loading already depends on them.
        engine::PlayerPrefs::SetInt(game::PrefKeys::UseGlider, row.useGlider);
        engine::PlayerPrefs::SetString(game::PrefKeys::PlayerName, "Alice");
        Load(row.scene);
        auto* controller = game::SingledModeContraled::Instance().Get();
        ASSERT_NE(controller, nullptr);
        CharacterControl* c = controller->playingCharacter.Get();
        // When the scene brings no character of its own, one is dropped high up, and the
        // controller must then have taken it as its playing character.
        if (!c) c = Drop({0, 900, 0});
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(controller->playingCharacter.Get(), c);
        EXPECT_EQ(c->gameObject().name(), "LocalPlayer0");
        EXPECT_EQ(c->playerName, "Alice");
        EXPECT_TRUE(c->_photonChar->IsMine());
        ASSERT_TRUE(c->m_mainCam);
        EXPECT_TRUE(c->m_mainCam->gameObject().activeSelf());
        EXPECT_EQ(c->backpackWeapons.size(), 4u);
        ASSERT_TRUE(c->axeHolster && c->leftHolster && c->rightHolster && c->handGunHolster && c->ShotGun);
        EXPECT_EQ(c->handGunHolster->gameObject().name(), "deagleHolster");
        // Each ragdoll collider must have contributed one rigid body to the list.
        EXPECT_EQ(c->rigidBodies.size(), c->ragDallColliders.size());
        auto drops = Events("drop_start");
        ASSERT_EQ(drops.size(), row.drops ? 1u : 0u);
        EXPECT_EQ(c->gravity == 0,
                  row.drops);  // the waiting room has no drop: gravity 3, then 10 on the ground
        // The parachute is shown only on a drop without the glider, and the head collider below
        // follows the same choice: on with the parachute, off with the glider.
        EXPECT_EQ(c->parachuteTemp && c->parachuteTemp->activeSelf(), row.drops && row.useGlider == 0);
        if (row.drops) {
            EXPECT_EQ(drops[0]["device"], row.device);
            EXPECT_EQ(drops[0]["name"], "Alice");
            EXPECT_EQ(c->headCollider->enabled(), row.useGlider == 0);
        }
    }
}

TEST_F(CharacterOfflineTest, AParachuteSinksAndDriftsAndTheFirstContactLandsOnce) {
    engine::ContextScope scope(*ctx_);
    Load("MainScene_Offline");
    const Vector3 spot = FlatSpot();
    // From 40 m up there is room for the one second of free sinking and the drift measured below
    // before the ground is reached.
    CharacterControl* c = Drop(spot + Vector3(0, 40, 0));
    ASSERT_NE(c, nullptr);
    auto* controller = game::SingledModeContraled::Instance().Get();
    EXPECT_FALSE(controller->isBegin);

    // Falling: _fallingSpeed (10 from the template) a second, straight down without input.
    Vector3 before = c->transform().position();
    // Thirty frames are one second, so a falling speed of 10 gives about 10 m. The sideways
    // distance is measured with y set to 0, so the fall does not count in it.
    ctx_->StepFrames(30);
    Vector3 after = c->transform().position();
    EXPECT_NEAR(before.y - after.y, 10.0f, 0.5f);
    EXPECT_NEAR((Vector3(after.x, 0, after.z) - Vector3(before.x, 0, before.z)).Magnitude(), 0.0f, 1e-3f);
    // Full stick drifts 2 a frame.
    Input().SetAxis("Vertical", 1);
    before = c->transform().position();
    // Three frames at 2 per frame make 6. The stick is then centred, or the character would go on
    // drifting away from the flat spot during the rest of the fall.
    ctx_->StepFrames(3);
    after = c->transform().position();
    EXPECT_NEAR((Vector3(after.x, 0, after.z) - Vector3(before.x, 0, before.z)).Magnitude(), 6.0f, 0.05f);
    Input().SetAxis("Vertical", 0);

    // Down to the ground: the first contact lands once.
    ASSERT_TRUE(testsupport::StepUntil([&] { return c->Landed(); }, 30 * 10, [&] { ctx_->StepFrame(); }));
    EXPECT_TRUE(controller->isBegin);
    EXPECT_EQ(c->gravity, 10.0f);
    // The parachute is removed after the landing, and the reference then tests as empty.
    ctx_->StepFrames(2);
    EXPECT_FALSE(c->parachuteTemp);
    auto lands = Events("land");
    ASSERT_EQ(lands.size(), 1u);
    EXPECT_EQ(lands[0]["began"], true);
    EXPECT_GT(lands[0]["airSeconds"].get<float>(), 1.0f);

    // A later contact (hop up 3 m and down) runs nothing again.
    c->transform().SetPosition(c->transform().position() + Vector3(0, 3, 0));
    ctx_->StepFrames(30);
    EXPECT_EQ(Events("land").size(), 1u);

    // Three seconds of full stick walk about 18 m by root motion.
    ctx_->StepFrames(10);
    before = c->transform().position();
    Input().SetAxis("Vertical", 1);
    // Ninety frames are three seconds, so 18 m means about 6 m a second. The ten frames before the
    // start position is taken let the character settle after the hop.
    ctx_->StepFrames(90);
    after = c->transform().position();
    Input().SetAxis("Vertical", 0);
    const float walked = (Vector3(after.x, 0, after.z) - Vector3(before.x, 0, before.z)).Magnitude();
    EXPECT_NEAR(walked, 18.0f, 2.0f);

    // A wall ahead stops the walk.
    ctx_->StepFrames(10);
    engine::GameObject& wall = ctx_->CreateGameObject("Barrier");
    // The wall's centre is 3 m ahead and 1 m up, turned like the character so that its 10 m width
    // lies across the path.
    const Vector3 ahead = c->transform().position() + c->transform().forward() * 3 + Vector3(0, 1, 0);
    wall.transform().SetPosition(ahead);
    wall.transform().SetRotation(c->transform().rotation());
    wall.AddComponent<engine::BoxCollider>().size = {10, 6, 0.5f};
    before = c->transform().position();
    Input().SetAxis("Vertical", 1);
    // Two seconds would carry a free walk about 12 m, so staying under 3 m shows that the wall
    // stopped it.
    ctx_->StepFrames(60);
    Input().SetAxis("Vertical", 0);
    after = c->transform().position();
    EXPECT_LT((Vector3(after.x, 0, after.z) - Vector3(before.x, 0, before.z)).Magnitude(), 3.0f);
}

TEST_F(CharacterOfflineTest, DeadlyHeightAndTheDeadCharactersRemainingSteps) {
    engine::ContextScope scope(*ctx_);
    Load("MainScene_Offline");
    auto* controller = game::SingledModeContraled::Instance().Get();
    ASSERT_TRUE(controller->seaLevel);
    const float sea = controller->seaLevel->position().y;
    const Vector3 spot = FlatSpot();
    // Each case with a fresh character held at the height (its body off, so it stays there).
    struct Case {
        const char* name;
        float height;
        const char* killer;
    };
    // An empty killer means the character survives. The two sea cases bracket the limit: 0.9 below
    // the sea does no harm, 1.5 below kills.
    for (const Case& k : {Case{"below -110", -110.1f, "Other"}, Case{"0.9 below the sea", sea - 0.9f, ""},
                          Case{"1.5 below the sea", sea - 1.5f, "Other"}}) {
        SCOPED_TRACE(k.name);
        CharacterControl* c = Drop(spot + Vector3(0, 1, 0));
        ASSERT_NE(c, nullptr);
        ctx_->StepFrames(5);
        ASSERT_TRUE(c->Landed());
        // Cleared after landing, so a name found after the next frame can only come from the
        // height check.
        c->killerName.clear();
        c->_charCtrl->SetEnabled(false);
        c->transform().SetPosition({spot.x, k.height, spot.z});
        ctx_->StepFrame();
        EXPECT_EQ(c->killerName, k.killer);
        EXPECT_EQ(c->health < 100.0f, std::string(k.killer) == "Other");
        engine::Destroy(&c->gameObject());
        ctx_->StepFrame();
    }

    // Dead: the stick does nothing, the poison still ticks.
    CharacterControl* c = Drop(spot + Vector3(0, 1, 0));
    ASSERT_NE(c, nullptr);
    ctx_->StepFrames(5);
    c->alive = false;
    c->vertical = 0;
    c->posionTimer = 0.5f;
    Input().SetAxis("Vertical", 1);
    ctx_->StepFrames(3);
    EXPECT_EQ(c->vertical, 0.0f);
    // Three frames of a thirtieth of a second take 0.1 off the timer: 0.5 becomes 0.4.
    EXPECT_NEAR(c->posionTimer, 0.5f - 3.0f / 30.0f, 1e-4f);
    Input().SetAxis("Vertical", 0);
}

TEST_F(CharacterOfflineTest, AJumpRisesAboutAMetreAndCarriesAboutThreeOn) {
    engine::ContextScope scope(*ctx_);
    Load("MainScene_Offline");
    CharacterControl* c = Drop(FlatSpot() + Vector3(0, 0.5f, 0));
    ASSERT_NE(c, nullptr);
    // The jump is measured from a character that has landed and come to rest, so the start height
    // is that of the ground.
    ctx_->StepFrames(20);
    ASSERT_TRUE(c->Landed());
    const Vector3 start = c->transform().position();
    Input().Tap("Jump", NextFrame());
    float highest = start.y;
    // Forty-five frames, one and a half seconds, cover the rise and the landing. The height is
    // sampled after every frame because the peak lies somewhere in between.
    for (int f = 0; f < 45; ++f) {
        ctx_->StepFrame();
        highest = std::max(highest, c->transform().position().y);
    }
    const Vector3 end = c->transform().position();
    EXPECT_NEAR(highest - start.y, 1.0f, 0.3f);
    // No axis is set, so the three metres forward come from the jump itself.
    EXPECT_NEAR((Vector3(end.x, 0, end.z) - Vector3(start.x, 0, start.z)).Magnitude(), 3.0f, 0.6f);
    auto jumps = Events("character_jump");
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_EQ(jumps[0]["how"], "jump");
    bool landingSound = false;  // the jump's landing event
    for (auto& play : c->m_AudioSource->recentPlays()) landingSound |= play.clip == "PlayerLanding";
    EXPECT_TRUE(landingSound);
}

TEST_F(CharacterOfflineTest, ActionAtAClosedDoorKicksItOpenFromTheSideFacing) {
    engine::ContextScope scope(*ctx_);
    Load("MainScene_Offline");
    const Vector3 spot = FlatSpot();
    // front picks the tag on the panel and body adds the kinematic body. x moves each case to its
    // own place, apart from where the earlier doors stood.
    struct Case {
        bool front, body;
        float x;
    };
    for (const Case k :
         {Case{true, false, 0}, Case{false, false, 30}, Case{true, true, 15}, Case{false, true, -15}}) {
        const bool front = k.front;
        SCOPED_TRACE(std::string(front ? "front" : "back") + (k.body ? ", door with a kinematic body" : ""));
        CharacterControl* c = Drop(spot + Vector3(k.x, 0.5f, 0));
        ASSERT_NE(c, nullptr);
        ctx_->StepFrames(3);
        // A door whose panel (two levels down) stands 1.5 m ahead at chest height; the island's
        // doors carry a kinematic body on the door object, which a ray reports as the hit
        // transform.
        engine::GameObject& door = ctx_->CreateGameObject("Door");
        door.AddComponent<game::DoorController>().closedDoor = true;
        if (k.body) door.AddComponent<engine::Rigidbody>().isKinematic = true;
        engine::GameObject& hinge = ctx_->CreateGameObject("Hinge", &door.transform());
        // The tag and the collider are on the panel while DoorController is on the door, so the
        // character has to climb from what it hit to the door two levels up.
        engine::GameObject& panel = ctx_->CreateGameObject("Panel", &hinge.transform());
        panel.SetTag(front ? "doorFront" : "doorBack");
        panel.AddComponent<engine::BoxCollider>().size = {2, 2, 0.2f};
        panel.transform().SetPosition(c->transform().position() + c->transform().forward() * 1.5f +
                                      Vector3(0, 1, 0));
        panel.transform().SetRotation(c->transform().rotation());
        // One frame with the door ahead must be enough for the character to pick it up as
        // currDoor; the Action key is tapped only after that.
        ctx_->StepFrame();
        EXPECT_EQ(c->currDoor.Get(), &door);
        Input().Tap("Action", NextFrame());
        ctx_->StepFrame();
        auto* d = door.GetComponent<game::DoorController>();
        // The kick starts in the frame of the tap, locks turning, and marks the door open with
        // just one break flag, chosen by the panel's tag.
        EXPECT_TRUE(c->_kickDoor);
        EXPECT_FALSE(c->canRotate);
        EXPECT_FALSE(d->closedDoor);
        EXPECT_EQ(d->breakDoorForward, front);
        EXPECT_EQ(d->breakDoorBackward, !front);
        // Sixteen frames are a little over half a second, by which time the kick has ended and
        // turning is allowed again.
        ctx_->StepFrames(16);
        EXPECT_FALSE(c->_kickDoor);
        EXPECT_TRUE(c->canRotate);
        // An open door is not kicked again.
        d->breakDoorForward = d->breakDoorBackward = false;
        Input().Tap("Action", NextFrame());
        ctx_->StepFrames(2);
        EXPECT_FALSE(c->_kickDoor);
        EXPECT_FALSE(d->breakDoorForward || d->breakDoorBackward);
        engine::Destroy(&door);
        engine::Destroy(&c->gameObject());
        ctx_->StepFrame();
    }
}

TEST_F(CharacterOfflineTest, FootstepsNeverRepeatTheClipJustPlayed) {
    engine::ContextScope scope(*ctx_);
    Load("MainScene_Offline");
    CharacterControl* c = Drop(FlatSpot() + Vector3(0, 0.5f, 0));
    ASSERT_NE(c, nullptr);
    ctx_->StepFrames(3);
    ASSERT_TRUE(c->Landed());
    c->m_FootstepSounds = {
        {"FootStep0", 0.3f}, {"FootStep1", 0.3f}, {"FootStep2", 0.3f}, {"FootStep3", 0.3f}};
    // With the same clips in both lists, the expected names hold whichever list the ground
    // selects.
    c->m_GroundFootstepSounds = c->m_FootstepSounds;
    // Scripted draws: index 1 twice in a row would repeat a clip without the swap.
    ctx_->Random().ScriptInts({1, 1, 3, 1, 2, 2});
    // The landing may already have left plays in the list, so only those added after this count
    // are compared.
    const size_t before = c->m_AudioSource->recentPlays().size();
    for (int i = 0; i < 6; ++i) c->footStep();
    auto& plays = c->m_AudioSource->recentPlays();
    ASSERT_EQ(plays.size() - before, 6u);
    std::vector<std::string> clips;
    for (size_t i = before; i < plays.size(); ++i) clips.push_back(plays[i].clip);
    EXPECT_THAT(clips, testing::ElementsAre("FootStep1", "FootStep0", "FootStep3", "FootStep1", "FootStep2",
                                            "FootStep1"));
    for (size_t i = 1; i < clips.size(); ++i) EXPECT_NE(clips[i], clips[i - 1]);
}

}  // namespace
