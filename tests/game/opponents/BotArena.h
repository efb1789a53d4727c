#pragma once
// Scenario fixture for the online bots: the shipped content (bot templates, name libraries)
// plus a small flat arena scene with a navigation mesh, the online match controller, the
// room-state relay, the name library, one zone (id 0) and its waypoint group. Contexts are
// either alone (no room: every bot is decided here) or clients of an in-process room hub,
// stepped like the host steps them (every client, then the hub): a testsupport::HubClients.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "game/GameTypes.h"
#include "game/flow/match/GameControlReceiver.h"
#include "game/flow/match/SrealControlSyem.h"
#include "game/opponents/AIMotor.h"
#include "game/opponents/bots/CharacterTargetList.h"
#include "net/NetworkService.h"
#include "net/RoomHub.h"
#include "tests/support/HubClients.h"
#include "tests/support/SceneHelpers.h"

namespace bottest {

inline nlohmann::json ArenaScene() {
    nlohmann::json waypoints = nlohmann::json::array();
    const float spots[][2] = {{40, 0}, {-40, 0}, {0, 40}, {0, -40}, {60, 60}, {-60, -60}};
    for (size_t i = 0; i < std::size(spots); ++i)
        waypoints.push_back(
            {{"name", "Pos" + std::to_string(i)}, {"position", {spots[i][0], 0, spots[i][1]}}});
    return {
        {"objects",
         {{{"name", "GameControlReceiver"},
           {"components", {{{"type", "NetworkView"}, {"viewID", 1}}, {{"type", "GameControlReceiver"}}}}},
          {{"name", "NameLibrarySystem"},
           {"components",
            {{{"type", "NameLibrarySystem"},
              {"chinaNameLibrary", "data/ChinaNameLibrary"},
              {"englishNameLibrary", "data/EnglishNameLibrary"},
              {"jaPanNameLibrary", "data/JapanNameLibrary"},
              {"koreaNameLibrary", "data/KoreaNameLibrary"}}}}},
          {{"name", "Controller"},
           {"components",
            {{{"type", "NetworkView"}, {"viewID", 2}},
             {{"type", "SrealControlSyem"},
              {"isWait", false},
              {"aliveCount", 50},
              {"enemyPrefabs", {"EnemyPrefabs/Enemy0", "EnemyPrefabs/Enemy1", "EnemyPrefabs/Enemy2"}},
              {"enemyDeathPrefabs",
               {"EnemyPrefabs/EnemyDeath0", "EnemyPrefabs/EnemyDeath1", "EnemyPrefabs/EnemyDeath2"}},
              {"downPlayerPrefabs",
               {"PlayerRandomAniPrefabs/Para0", "PlayerRandomAniPrefabs/Para1",
                "PlayerRandomAniPrefabs/Para2"}}}}}},
          {{"name", "MainCamera"},
           {"tag", "MainCamera"},
           {"position", {0, 2, -50}},
           {"components", {{{"type", "Camera"}, {"farClipPlane", 100}}}}},
          {{"name", "Ground"},
           {"position", {0, -0.5, 0}},
           {"layer", 15},
           {"components",
            {{{"type", "BoxCollider"}, {"size", {400, 1, 400}}}, {{"type", "NavMeshSurface"}}}}},
          // The poison circle, 300 m across the arena unless a test moves its edge.
          {{"name", "DuQuan"},
           {"components",
            {{{"type", "DuQuanTrigger"}, {"centerPoint", "DuQuan/Center"}, {"edgePoint", "DuQuan/Edge"}}}},
           {"children",
            {{{"name", "Center"}, {"position", {0, 0, 0}}}, {{"name", "Edge"}, {"position", {300, 0, 0}}}}}},
          {{"name", "EnemyCreatTrigger"},
           {"components", {{{"type", "EnemyCreatTrigger"}, {"triggerID", 0}}}}},
          {{"name", "AIPath"},
           {"components", {{{"type", "AIPath"}}}},
           {"children",
            {{{"name", "Paths0"},
              {"components", {{{"type", "Paths"}, {"enemyCreatTrigger", "EnemyCreatTrigger"}}}},
              {"children", waypoints}}}}}}}};
}

// Stands in for a bike or car: records the damage it takes.
class VehicleProbe : public engine::Component {
  public:
    float taken = 0;
    void TakeDamage(float damage) { taken += damage; }
};

class BotArena : public ::testing::Test {
  protected:
    BotArena() {
        game::RegisterGameTypes(registry);
        registry.Component<VehicleProbe>("VehicleProbe");
        registry.Method<&VehicleProbe::TakeDamage>("TakeDamage");
        content = testsupport::LoadContentOrEmpty(BR_CONTENT_DIR);
        content->AddScene("BotArena", ArenaScene(), false);
        // The loot templates a bot's box names ("GameProps/Weapons/" + its gun model), where the
        // content has none yet.
        for (const char* gun : {"remmington", "Sniper", "Pistol", "Rifle"}) {
            const std::string path = std::string("GameProps/Weapons/") + gun;
            if (!content->HasTemplate(path))
                content->AddTemplate(
                    path, {{"object",
                            {{"name", gun},
                             {"components",
                              {{{"type", "NetworkView"}}, {{"type", "WeaponData"}, {"weaponName", gun}}}}}}});
        }
    }
    void TearDown() override {
        if (HasFailure()) room.PrintWarnings(30);
    }

    // A context in the arena; with `online` it has a room service on the hub.
    size_t AddClient(bool online) {
        size_t index = clients.size();
        testsupport::HubClients::Options how;
        how.online = online;
        room.Add(700 + index, sceneName, how);
        return index;
    }
    engine::Context& Ctx(size_t i) { return *clients.at(i); }
    net::NetworkService& Service(size_t i) { return *net::NetworkService::Of(Ctx(i)); }
    net::RoomClient& Session(size_t i) { return Service(i).Session(); }

    template <class F>
    auto In(size_t i, F&& fn) {
        engine::ContextScope scope(Ctx(i));
        return fn();
    }
    game::SrealControlSyem* Controller(size_t i) {
        return In(i, [] { return game::SrealControlSyem::Instance().Get(); });
    }

    void Step(int frames = 1) { room.Step(frames); }
    bool StepUntil(const std::function<bool()>& condition, int maxFrames) {
        return testsupport::StepUntil(condition, maxFrames, [this] { Step(); });
    }

    // Client i connects and creates (first) or joins the room "B".
    void Join(size_t i, bool create) {
        ASSERT_TRUE(In(i, [&] { return Session(i).Connect("bot-test"); }));
        ASSERT_TRUE(StepUntil([&] { return Session(i).InLobby(); }, 30));
        In(i, [&] {
            return create ? Session(i).CreateRoom("B", net::RoomOptions{100, true, true})
                          : Session(i).JoinRoom("B");
        });
        ASSERT_TRUE(StepUntil([&] { return Session(i).InRoom(); }, 30));
    }
    // n online clients in the room; client 0 is master.
    void Room(size_t n) {
        for (size_t i = 0; i < n; ++i) AddClient(true);
        for (size_t i = 0; i < n; ++i) {
            Join(i, i == 0);
            if (HasFatalFailure()) return;
        }
        Step(2);
    }

    // A bot from template Enemy<k> at `at`: a room object when client i is in a room, else a
    // plain copy.
    game::AIMotor* SpawnBot(size_t client, int k, engine::Vector3 at) {
        return In(client, [&]() -> game::AIMotor* {
            std::string path = "EnemyPrefabs/Enemy" + std::to_string(k);
            engine::GameObject* go = nullptr;
            if (auto* service = net::NetworkService::Of(Ctx(client)); service && service->Session().InRoom())
                go = service->InstantiateRoomObject(path, at, engine::Quaternion::identity());
            else
                go = Ctx(client).Instantiate(path, at, engine::Quaternion::identity());
            EXPECT_NE(go, nullptr) << path;
            return go ? go->GetComponent<game::AIMotor>() : nullptr;
        });
    }
    static int32_t IdOf(const game::AIMotor* m) {
        auto* view = m ? m->GetComponent<net::NetworkView>() : nullptr;
        return view ? view->ViewId() : 0;
    }
    // The copy of the bot with that view id on client i; null when none.
    game::AIMotor* Bot(size_t i, int32_t id) {
        return In(i, [&]() -> game::AIMotor* {
            for (game::AIMotor* m : Ctx(i).FindObjectsOfType<game::AIMotor>(true))
                if (IdOf(m) == id) return m;
            return nullptr;
        });
    }

    // Moves the circle's edge: a circle of `radius` metres around the origin.
    void CircleRadius(size_t i, float radius) {
        In(i, [&] {
            testsupport::ObjectAt(Ctx(i), "DuQuan/Edge")->transform().SetPosition({radius, 0, 0});
            return 0;
        });
    }

    std::vector<nlohmann::json> Events(size_t i, const std::string& kind) const {
        return room.Events(i, kind);
    }

    // The scene the clients load: the arena, under another name where a test needs the match
    // scene's own behaviour (the controller runs its match only in "MainScene").
    std::string sceneName = "BotArena";
    engine::TypeRegistry registry;
    testsupport::HubClients room{registry};
    net::RoomHub& hub = room.hub;
    std::shared_ptr<engine::ContentLibrary>& content = room.content;
    std::vector<std::unique_ptr<engine::Context>>& clients = room.clients;
    std::deque<std::vector<nlohmann::json>>& traces = room.traces;
};

}  // namespace bottest
