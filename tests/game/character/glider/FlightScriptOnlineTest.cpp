// The glider and the parachute across two clients of one room: the owner creates the glider,
// every copy of the character is seated on it and only the owner's HUD swaps panels; a
// parachute drop shows the chosen skin on every copy; a crash puts the rider off on every copy
// and the glider disappears 5 s later everywhere.
#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/GameTypes.h"
#include "game/character/CharacterControl.h"
#include "game/character/PhotonCharacterView.h"
#include "game/character/camera/HandPlacement.h"
#include "game/character/glider/FlightScript.h"
#include "game/character/glider/TransportationManager.h"
#include "game/ui/hud/GameOnThePadPanel.h"
#include "net/NetworkService.h"
#include "net/RoomHub.h"
#include "tests/support/HubClients.h"
#include "tests/support/SceneHelpers.h"

namespace {

using engine::Vector3;
using game::CharacterControl;
using game::FlightScript;

// The wall is 2 thick and centred at z = 30, so its near face is at z = 29. It spans y from 350 to
// 650, which still catches a glider that loses height after starting at y = 500. The camera's far
// plane starts at 5000 so that the 300 expected after the crash is a visible change.
constexpr const char* kScene = R"({"objects": [
  {"template": "UI/GameOnThePadPanel"},
  {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera", "farClipPlane": 5000}]},
  {"name": "TransportationManager", "components": [{"type": "TransportationManager"}]},
  {"name": "WuXiao", "components": [{"type": "WuXiaoControl"}]},
  {"name": "Wall", "position": [0, 500, 30], "components": [{"type": "BoxCollider", "size": [300, 300, 2]}]}
]})";

// The parachute starts inactive and wears Parachute0, so both its appearance and a change to
// another skin can be seen. Each skin array has three entries, and the tests choose index 1 or 2
// rather than the first.
constexpr const char* kRider = R"({"object": {"name": "Rider", "tag": "Player", "layer": 8,
  "components": [{"type": "NetworkView", "observeTransform": true}, {"type": "CharacterController"},
                 {"type": "HandPlacement"},
                 {"type": "CharacterControl", "parachuteTemp": "Parachute",
                  "parachuteMats": ["Parachute0", "Parachute1", "Parachute2"],
                  "gliderMats": ["Glider0", "Glider1", "Glider2"]},
                 {"type": "PhotonCharacterView"}],
  "children": [{"name": "Parachute", "active": false,
                "components": [{"type": "MeshRenderer", "materials": ["Parachute0"]}]}]}})";

// Two clients share one room and are stepped together. The constructor leaves both inside the
// room; a test then sets its preferences, calls Drop, and waits for client 1 to catch up before
// comparing the copies.
class FlightScriptOnlineTest : public ::testing::Test {
  protected:
    FlightScriptOnlineTest() {
        game::RegisterGameTypes(registry);
        content = testsupport::LoadContentOrEmpty(BR_CONTENT_DIR);
        content->AddScene("GliderOnline", nlohmann::json::parse(kScene), false);
        content->AddTemplate("Test/OnlineRider", nlohmann::json::parse(kRider));
        testsupport::HubClients::Options how;
        how.captureLog = true;
        for (int i = 0; i < 2; ++i) room.Add(40 + i, "GliderOnline", how);
        // Each client finishes joining before the next one starts. Client 0 must have created room
        // G before client 1 can join it by name.
        for (int i = 0; i < 2; ++i) {
            In(i, [&] { return Session(i).Connect("glider-test"); });
            EXPECT_TRUE(StepUntil([&] { return Session(i).InLobby(); }, 30));
            In(i, [&] {
                return i == 0 ? Session(i).CreateRoom("G", net::RoomOptions{4, true, true})
                              : Session(i).JoinRoom("G");
            });
            EXPECT_TRUE(StepUntil([&] { return Session(i).InRoom(); }, 30));
        }
        Step(3);
    }
    void TearDown() override {
        if (HasFailure()) room.PrintWarnings(std::numeric_limits<int>::max());
    }

    net::NetworkService& Service(int i) { return *net::NetworkService::Of(*clients[i]); }
    net::RoomClient& Session(int i) { return Service(i).Session(); }
    template <class F>
    auto In(int i, F&& fn) -> decltype(fn()) {
        // Makes client i the current context while fn runs, so that lookups such as Instance() and
        // Camera::main() resolve to that client. The scope ends when fn returns.
        engine::ContextScope scope(*clients[i]);
        return fn();
    }
    void Step(int frames = 1) { room.Step(frames); }
    bool StepUntil(const std::function<bool()>& condition, int maxFrames) {
        return testsupport::StepUntil(condition, maxFrames, [this] { Step(); });
    }
    // Client i's copy of the object with view `id`.
    engine::GameObject* ViewObject(int i, int32_t id) {
        // A view id names the same networked object on both clients, so one id finds either copy.
        // The result is null before the copy has arrived and after it has been destroyed.
        net::NetworkView* v = Service(i).FindView(id);
        return v ? &v->gameObject() : nullptr;
    }
    // Returns null while client i has no copy of the rider, so callers must wait for the copy
    // before dereferencing the result.
    CharacterControl* Rider(int i) {
        engine::GameObject* o = ViewObject(i, riderView);
        return o ? o->GetComponent<CharacterControl>() : nullptr;
    }
    bool GliderPanelShown(int i) {
        return In(i, [] {
            auto* hud = game::GameOnThePadPanel::Instance().Get();
            // A missing HUD or panel reads as not shown, the same as a hidden one.
            return hud && hud->gliderPanel && hud->gliderPanel->activeSelf();
        });
    }

    // The owner (client 0) creates its character, waits for the copy on client 1, and starts
    // the drop with or without a glider.
    void Drop(bool glider) {
        In(0, [&] {
            engine::GameObject* body =
                Service(0).Instantiate("Test/OnlineRider", {0, 500, 0}, engine::Quaternion::identity());
            // This is EXPECT rather than ASSERT because ASSERT expands to a bare return, which
            // does not compile in a lambda that returns a value. The null check that follows takes
            // over the job of stopping.
            EXPECT_NE(body, nullptr);
            if (body) riderView = body->GetComponent<net::NetworkView>()->ViewId();
            return 0;
        });
        // The copy reaches client 1 only after some frames, and the loop below dereferences
        // Rider(1). On a timeout the ASSERT leaves Drop alone, not the calling test.
        ASSERT_TRUE(StepUntil([&] { return Rider(1) != nullptr; }, 10));
        for (int i = 0; i < 2; ++i)
            In(i, [&] {
                Rider(i)->SetEnabled(false);  // the frame loop is the character's own
                return 0;
            });
        In(0, [&] {
            std::string name;
            if (glider) {
                engine::GameObject* g =
                    Service(0).Instantiate("CarPrefabs/Glider", {0, 500, 0}, engine::Quaternion::identity());
                EXPECT_NE(g, nullptr);
                if (g) {
                    gliderView = g->GetComponent<net::NetworkView>()->ViewId();
                    name = g->name();
                }
            }
            // Called on client 0 only; whatever client 1 shows afterwards has come through the
            // network. For a parachute drop the name stays empty.
            Rider(0)->_photonChar->PUNSetFallingDevice(glider, name);
            return 0;
        });
    }

    engine::TypeRegistry registry;
    // Member order matters: room is initialised with registry, so registry comes first, and the
    // three references below bind to members of room, so they come after it.
    testsupport::HubClients room{registry, 3};
    std::shared_ptr<engine::ContentLibrary>& content = room.content;
    std::deque<std::vector<nlohmann::json>>& traces = room.traces;
    std::vector<std::unique_ptr<engine::Context>>& clients = room.clients;
    int32_t riderView = 0;
    int32_t gliderView = 0;
};

TEST_F(FlightScriptOnlineTest, UseGliderSeatsEveryCopyAndSwapsOnlyTheOwnersHud) {
    In(0, [] {
        // Stored before the drop so that the choice is in place when the glider is mounted. Index
        // 1 selects Glider1 from the rider's gliderMats.
        engine::PlayerPrefs::SetInt("Glider", 1);
        return 0;
    });
    Drop(true);
    // A fatal failure inside Drop returns only from Drop. Without this check the next line could
    // dereference a null Rider(1).
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StepUntil([&] { return Rider(1)->gliding; }, 10));
    // The name is built from the shared view id, so a view id of 1002 would give glider1002 on
    // both clients.
    const std::string name = "glider" + std::to_string(gliderView);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        In(i, [&] {
            auto& list = game::TransportationManager::_Instance()->gliderList;
            engine::GameObject* g = game::TransportationManager::Find(list, name);
            EXPECT_NE(g, nullptr);
            // The registry must hold this client's own copy, not merely some object with the right
            // name.
            EXPECT_EQ(g, ViewObject(i, gliderView));
            CharacterControl* c = Rider(i);
            EXPECT_TRUE(c->gliding);
            EXPECT_EQ(c->currGlide.Get(), g);
            EXPECT_EQ(c->transform().parent(), g->transform().Find("sitPoint"));
            EXPECT_TRUE(c->handScrpt && c->handScrpt->handIk) << "hands on the bar";
            // Every copy's glider mesh takes the rider's skin.
            EXPECT_EQ(
                g->transform().GetChild(1)->gameObject().GetComponent<engine::Renderer>()->material()->name,
                "Glider1");
            return 0;
        });
    }
    EXPECT_TRUE(GliderPanelShown(0));
    EXPECT_FALSE(GliderPanelShown(1));
    // Only the rider's client attaches itself as the glider's rider.
    In(1, [&] {
        EXPECT_EQ(ViewObject(1, gliderView)->GetComponent<FlightScript>()->CharCtrlScript.Get(), nullptr);
        return 0;
    });
}

TEST_F(FlightScriptOnlineTest, ParachuteDropShowsTheChosenSkinOnEveryCopy) {
    In(0, [] {
        engine::PlayerPrefs::SetInt("Parachute", 2);
        return 0;
    });
    Drop(false);
    ASSERT_FALSE(HasFatalFailure());
    // Only client 1 needs the wait, as the drop was started on client 0. The loop then checks both
    // copies.
    ASSERT_TRUE(StepUntil([&] { return Rider(1)->parachuteTemp->activeSelf(); }, 10));
    for (int i = 0; i < 2; ++i) {
        engine::GameObject& chute = *Rider(i)->parachuteTemp.Get();
        EXPECT_TRUE(chute.activeSelf()) << "client " << i;
        EXPECT_EQ(chute.GetComponent<engine::Renderer>()->material()->name, "Parachute2") << "client " << i;
        EXPECT_FALSE(Rider(i)->gliding);
    }
    In(0, [&] {
        // A drop without a glider creates none, so nothing may have been registered.
        EXPECT_TRUE(game::TransportationManager::_Instance()->gliderList.empty());
        return 0;
    });
}

TEST_F(FlightScriptOnlineTest, CrashPutsTheRiderOffEverywhereAndTheGliderGoesFiveSecondsLater) {
    Drop(true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StepUntil([&] { return Rider(1)->gliding; }, 10));
    // The owner's glider flies into the wall 30 m ahead.
    ASSERT_TRUE(StepUntil([&] { return !Rider(0)->gliding; }, 200));
    // The crash is detected on client 0 first, so client 1 gets a few more frames to follow.
    ASSERT_TRUE(StepUntil([&] { return !Rider(1)->gliding; }, 5)) << "GetOffGlider reaches the other copy";
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Rider(i)->transform().parent(), nullptr) << "client " << i;
        EXPECT_EQ(Rider(i)->currGlide.Get(), nullptr) << "client " << i;
    }
    EXPECT_FALSE(GliderPanelShown(0));
    In(0, [] {
        EXPECT_FLOAT_EQ(engine::Camera::main()->farClipPlane, 300);
        return 0;
    });
    ASSERT_NE(ViewObject(1, gliderView), nullptr);
    // At 30 frames a second this is 120 frames. With up to 5 spent waiting for client 1, about 125
    // have passed since the crash, still short of the 150 that make 5 s.
    Step(30 * 4);
    EXPECT_NE(ViewObject(0, gliderView), nullptr) << "still there after 4 s";
    // 45 more frames reach at least 165 after the crash, or 5.5 s, which leaves half a second for
    // the removal to arrive on both clients.
    ASSERT_TRUE(StepUntil([&] { return !ViewObject(0, gliderView) && !ViewObject(1, gliderView); }, 45));
    for (int i = 0; i < 2; ++i)
        In(i, [&] {
            // Destroying the glider must also take it out of each client's registry, so that no
            // entry for it stays behind.
            EXPECT_TRUE(game::TransportationManager::_Instance()->gliderList.empty()) << "client " << i;
            return 0;
        });
    bool crashTraced = false;
    // Only the owner's trace is searched. An event without a kind reads as an empty string and is
    // passed over.
    for (auto& e : traces[0]) crashTraced |= e.value("kind", "") == "glider_crash";
    EXPECT_TRUE(crashTraced);
}

}  // namespace
