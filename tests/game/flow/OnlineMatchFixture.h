#pragma once
// Scenario fixture for the online waiting room and the switch to the match: the shipped
// content (WaitScene, MainScene, the templates), the game's registry, an in-process room hub
// and one context per client. Each client starts in a small lobby scene holding the
// room-state relay (kept across loads) and a join driver that does what the room connector
// does: hold the room's events when the room is joined, load "WaitScene", release them once
// it is up. The clients, their traces and the stepping are a testsupport::HubClients.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "game/GameTypes.h"
#include "game/flow/match/GameControlReceiver.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/flow/plane/Plane.h"
#include "net/NetworkService.h"
#include "net/RoomHub.h"
#include "tests/support/HubClients.h"
#include "tests/support/SceneHelpers.h"

namespace matchtest {

// Holds the room's events from the room-joined event until "WaitScene" is up.
class JoinDriver : public engine::Component {
  public:
    void Awake() override {
        engine::Context& ctx = engine::Context::Current();
        ctx.DontDestroyOnLoad(gameObject());
        net::NetworkService* service = net::NetworkService::Of(ctx);
        if (!service) return;
        service->joinedRoom.Subscribe(*this, [service] {
            service->Session().PauseIncoming();
            engine::Context::Current().LoadScene("WaitScene");
        });
    }
    void OnSceneLoaded(const engine::Scene& scene) override {
        net::NetworkService* service = net::NetworkService::Of(engine::Context::Current());
        if (service && service->Session().IsIncomingPaused() && scene.name == "WaitScene")
            service->Session().ResumeIncoming();
    }
};

class OnlineMatchFixture : public ::testing::Test {
  protected:
    OnlineMatchFixture() {
        game::RegisterGameTypes(registry);
        registry.Component<JoinDriver>("MatchTestJoinDriver");
        content = testsupport::LoadContentOrEmpty(BR_CONTENT_DIR);
        content->AddScene("MatchTestLobby", nlohmann::json::parse(R"({"objects": [
              {"name": "GameControlReceiver", "components": [
                  {"type": "MatchTestJoinDriver"},
                  {"type": "NetworkView", "viewID": 1},
                  {"type": "GameControlReceiver"}]}]})"),
                          false);
    }
    void TearDown() override {
        if (HasFailure()) room.PrintWarnings(40);
    }

    // A client in the lobby scene with a room service on the hub.
    size_t AddClient() {
        size_t index = clients.size();
        room.Add(300 + index, "MatchTestLobby");
        return index;
    }

    engine::Context& Ctx(size_t i) { return *clients.at(i); }
    net::NetworkService& Service(size_t i) { return *net::NetworkService::Of(Ctx(i)); }
    net::RoomClient& Session(size_t i) { return Service(i).Session(); }

    // Runs `fn` with client i's context current.
    template <class F>
    auto In(size_t i, F&& fn) {
        engine::ContextScope scope(Ctx(i));
        return fn();
    }
    game::SrealControlSyem* Controller(size_t i) {
        return In(i, [] { return game::SrealControlSyem::Instance().Get(); });
    }
    game::GameControlReceiver* Relay(size_t i) {
        return In(i, [] { return game::GameControlReceiver::_instance().Get(); });
    }
    size_t PlaneCount(size_t i) {
        return In(i, [&] { return Ctx(i).FindObjectsOfType<game::Plane>(true).size(); });
    }
    const std::string& SceneOf(size_t i) { return Ctx(i).ActiveScene().name; }

    void Step(int frames = 1) { room.Step(frames); }
    bool StepUntil(const std::function<bool()>& condition, int maxFrames) {
        return testsupport::StepUntil(condition, maxFrames, [this] { Step(); });
    }

    // Client i connects, creates (or joins) the room and stands in the waiting room.
    void Enter(size_t i, bool create, const std::string& room = "R") {
        ASSERT_TRUE(In(i, [&] { return Session(i).Connect("match-test"); }));
        ASSERT_TRUE(StepUntil([&] { return Session(i).InLobby(); }, 30));
        In(i, [&] {
            return create ? Session(i).CreateRoom(room, net::RoomOptions{100, true, true})
                          : Session(i).JoinRoom(room);
        });
        ASSERT_TRUE(StepUntil([&] { return SceneOf(i) == "WaitScene" && Controller(i) != nullptr; }, 30));
    }
    // n clients in the waiting room; client 0 created the room and is master.
    void EnterAll(size_t n) {
        while (clients.size() < n) AddClient();
        for (size_t i = 0; i < n; ++i) {
            Enter(i, i == 0);
            if (HasFatalFailure()) return;
        }
        Step(2);
    }

    // The trace events of one kind on client i, in order.
    std::vector<nlohmann::json> Events(size_t i, const std::string& kind) const {
        return room.Events(i, kind);
    }

    engine::TypeRegistry registry;
    testsupport::HubClients room{registry};
    net::RoomHub& hub = room.hub;
    std::shared_ptr<engine::ContentLibrary>& content = room.content;
    std::vector<std::unique_ptr<engine::Context>>& clients = room.clients;
    std::deque<std::vector<nlohmann::json>>& traces = room.traces;
};

}  // namespace matchtest
