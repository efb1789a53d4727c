#pragma once
// The game host: builds the registry and content once, one context per simulated client,
// installs each client's services, steps every client once per frame (then the in-process
// services shared between them), writes the trace and prints what a player would see.
//
// Room service: offline runs install none; online runs give every client a room service on the
// in-process hub (stepped once per frame, after every client), or on UDP to a running roomd
// with --server HOST:PORT.
//
// Until the lobby drives itself, the host plays its part: the first time a client's lobby
// ("BeginScene") is active, it does what the lobby's play buttons do, setting the room
// connector's solo flag (on for --mode offline) and loading "LoadingScene". Client k presses
// play k seconds after reaching its lobby, as players never press it in the same frame (all in
// one frame would each find no room yet and create their own).
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/battle/AccountSetup.h"
#include "apps/battle/HostOptions.h"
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
    std::vector<bool> lobbyPlayed_;
    AccountScript account_;  // --account: the scripted account step in each lobby
    std::vector<double> lobbyReached_;  // simulated time each client first saw its lobby
    std::ofstream trace_;
    long long frames_ = 0;
};

}  // namespace battle
