#pragma once
// The game host: builds the registry and content once, one context per simulated client,
// installs each client's services, steps every client once per frame (then the in-process
// services shared between them), writes the trace and prints what a player would see.
//
// Room service: offline runs install none; online runs give every client a room service on the
// in-process hub (stepped once per frame, after every client), or on UDP to a running roomd
// with --server HOST:PORT.
//
// In the lobby ("BeginScene") the host plays the player's part through the lobby's widgets
// (LobbyDriver.h): it enters a name on a first start or with --name, then presses the online
// or the solo play button by --mode, client k k seconds after reaching its lobby.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/battle/AccountSetup.h"
#include "apps/battle/HostOptions.h"
#include "apps/battle/LobbyDriver.h"
#include "apps/battle/ShopScript.h"
#include "engine/core/Context.h"
#include "net/RoomHub.h"

namespace engine {
class NavMeshCache;
}

namespace battle {

class BattleHost {
  public:
    explicit BattleHost(HostOptions options);
    ~BattleHost();
    // Runs to the end; returns the process exit code.
    int Run();

    engine::Context& Client(size_t index) { return *clients_.at(index); }
    size_t ClientCount() const { return clients_.size(); }

  private:
    bool SetUp(std::string* error);
    void AddClient(int index);
    bool InstallRoomService(engine::Context& ctx, std::string* error);
    void StepAll();
    void PlayLobby(size_t index);
    void OnTraceLine(const std::string& line);
    void PrintForPlayer(const nlohmann::json& event);
    bool Finished() const;

    HostOptions options_;
    engine::TypeRegistry registry_;
    std::shared_ptr<engine::ContentLibrary> content_;
    // Navigation meshes are baked once per process and shared by every client.
    std::shared_ptr<engine::NavMeshCache> navCache_;
    std::unique_ptr<net::RoomHub> hub_;  // online without --server
    std::string serverHost_;
    uint16_t serverPort_ = 0;
    std::vector<std::unique_ptr<engine::Context>> clients_;
    AccountScript account_;         // --account: the scripted account step in each lobby
    LobbyDriver lobby_{false, {}};  // the player's taps in each client's lobby
    ShopScript shop_;               // --shop: the scripted skin-shop visit, before play
    std::ofstream trace_;
    long long frames_ = 0;
};

}  // namespace battle
