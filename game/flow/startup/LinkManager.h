#pragma once
// The room connector: connects to the room service from the loading scene, joins the first
// open room with a free place (or creates one), and tells the loading scene when a room is
// joined. It lives for the whole run: the start-up scene creates its object and keeps it
// across every scene load (KeepAcrossLoads), so the lobby can always write `soloMode`.
//
// While the waiting scene loads, the room's incoming events are held (paused at the room-joined
// event, resumed once "WaitScene" is the active scene), so buffered remote calls and network
// objects reach the waiting scene's receivers and not the loading scene's.
//
// Choices:
// - A connection that could not be established (no service at the address) is only logged:
//   the loading scene's 10 s time-out takes the player offline. A connection that was up and
//   then failed sets "isDisconnect" to 1 and returns to the lobby from any scene.
// - The join retry (`CreateOrJoinRoom` rescheduling itself every 0.5 s while the connection is
//   not ready) ends when the connection is gone (a disconnect, the time-out's disconnect, a
//   failure), when a room is already joined, and when "LoadingScene" is no longer active.
// - Room names are "GameRoom" + 10 characters of `randomStr` drawn from the context's random
//   generator (so a seed gives the same names).
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/runtime/Context.h"
#include "game/shared/Delegates.h"
#include "net/NetworkService.h"
#include "net/Protocol.h"
#include "net/RoomClient.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class LinkManager : public engine::Component {
  public:
    // The one room connector of this context; null until its object is created.
    static engine::Ref<LinkManager>& _instance() { return engine::InstanceSlot<LinkManager>(); }

    // True when the lobby asked for an offline match (written by the lobby, read by the
    // loading scene).
    bool soloMode = false;
    // The connection's version string (rooms are listed per version).
    std::string lobbyName = "BattleRoyale";
    // Raised when a room has been joined.
    JoinedRoomDelegate OnJoinedRoomEvent;
    // The room list read at the last join attempt.
    std::vector<net::RoomInfo> roomInfos;
    // The alphabet of room-name suffixes.
    std::string randomStr = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

    static constexpr int RoomMaxPlayers = 100;
    static constexpr int RoomSuffixLength = 10;
    static constexpr float RetrySeconds = 0.5f;

    void Awake() override;
    void OnDestroy() override;
    void OnSceneLoaded(const engine::Scene& scene) override;
    void OnApplicationFocus(bool focus) override;

    // Connects with `lobbyName` as the version string.
    void StartConnectToPhoton();
    // Joins the first open room with a free place, or creates a fresh one; retries after
    // 0.5 s while the connection is not ready.
    void CreateOrJoinRoom();
    // Closes the current room to new players (the master's request).
    void CloseGameRoom();
    // Runs a registered zero-argument method of this component after `waitTime` seconds,
    // scheduled by its name.
    void DoInvoke(void (LinkManager::*method)(), float waitTime);

    // --- Service events ------------------------------------------------------------------------
    void OnJoinedLobby();
    void OnJoinedRoom();
    void OnJoinRoomFailed(net::ErrorCode code, const std::string& message);
    void OnCreateRoomFailed(net::ErrorCode code, const std::string& message);
    void OnLeftRoom();
    void OnConnectionFail(net::DisconnectCause cause);

    // --- Helpers (also used by the loading scene and the remote-call sender) ------------------
    // "GameRoom" followed by RoomSuffixLength characters of `alphabet`.
    static std::string MakeRoomName(const std::string& alphabet);
    // Index of the first room that is open and has a free place; -1 when none.
    static int ChooseRoom(const std::vector<net::RoomInfo>& rooms);
    // The room client of the current context, or null when no room service is installed.
    static net::RoomClient* Room();
    // True when the current context's client is in a room.
    static bool InRoom();
    // Leaves the room (if in one) and disconnects (unless disconnected); safe with no service.
    static void LeaveAndDisconnect();

  private:
    net::RoomOptions FreshRoomOptions() const;
    void CreateFreshRoom();
    void BindRoomEvents();

    net::NetworkService* boundService_ = nullptr;  // the service whose events reach this component
};

// Registers LinkManager's configurable fields and the methods called on it by name.
void RegisterLinkManager(engine::TypeRegistry& registry);

}  // namespace game
