/*
 * Drives the path from connecting to being in a room as a chain of service events.
 * StartConnectToPhoton connects, the lobby event schedules CreateOrJoinRoom, and that joins or
 * creates a room; the joined event then pauses incoming traffic and raises OnJoinedRoomEvent. A
 * failed join falls back to creating a room, while a lost connection leads back to "BeginScene".
 * Delayed calls go by registered name, so scheduling, cancelling and registration must agree on
 * the text.
 */
#include "game/flow/startup/LinkManager.h"

#include "engine/core/base/Log.h"
#include "engine/core/base/Random.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/profile/PrefKeys.h"

namespace game {

void LinkManager::Awake() {
    _instance() = this;
    BindRoomEvents();
}

void LinkManager::OnDestroy() {
    // The slot is cleared only if it still points here, so destroying an older connector does not
    // remove a newer one.
    if (_instance().Get() == this) _instance().Reset();
    CancelInvoke();
}

net::RoomClient* LinkManager::Room() {
    net::NetworkService* service = net::NetworkService::Of(engine::Context::Current());
    return service ? &service->Session() : nullptr;
}

bool LinkManager::InRoom() {
    net::RoomClient* room = Room();
    return room && room->InRoom();
}

void LinkManager::LeaveAndDisconnect() {
    net::NetworkService* service = net::NetworkService::Of(engine::Context::Current());
    if (!service) return;
    // The room is left before the connection is dropped, and each state is checked just before its
    // step, so a call while idle does nothing.
    if (service->Session().InRoom()) service->LeaveRoom();
    if (service->Session().IsConnected()) service->Disconnect();
}

std::string LinkManager::MakeRoomName(const std::string& alphabet) {
    std::string name = "GameRoom";
    if (alphabet.empty()) return name;
    // The alphabet's last index is the upper bound passed in: 36 characters give the bounds 0 and
    // 35. An empty alphabet has returned the bare prefix above.
    for (int i = 0; i < RoomSuffixLength; ++i)
        name +=
            alphabet[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(alphabet.size()) - 1))];
    return name;
}

int LinkManager::ChooseRoom(const std::vector<net::RoomInfo>& rooms) {
    // List order decides, not fill level: with a closed room, a full one at 100 of 100 and an open
    // one at 40 of 100, the result is 2.
    for (size_t i = 0; i < rooms.size(); ++i)
        if (rooms[i].open && rooms[i].players < rooms[i].maxPlayers) return static_cast<int>(i);
    return -1;
}

net::RoomOptions LinkManager::FreshRoomOptions() const {
    net::RoomOptions options;
    options.maxPlayers = RoomMaxPlayers;
    options.isVisible = true;
    options.isOpen = true;
    return options;
}

void LinkManager::CreateFreshRoom() {
    net::RoomClient* room = Room();
    if (!room) return;
    room->CreateRoom(MakeRoomName(randomStr), FreshRoomOptions());
}

void LinkManager::StartConnectToPhoton() {
    // Binding is tried again here because Awake may have run before a service was installed; with
    // the same service already bound it changes nothing.
    BindRoomEvents();
    net::RoomClient* room = Room();
    if (!room) {
        engine::LogWarning("LinkManager: no room service installed; staying offline");
        return;
    }
    // A leaving player's network objects stay in the room (ownerless) by the service's rule;
    // the master client removes a departed player's character itself.
    room->Connect(lobbyName);
}

void LinkManager::CreateOrJoinRoom() {
    net::RoomClient* room = Room();
    // The retry belongs to the loading scene's search: it ends with the connection, once a
    // room is joined, and when the loading scene is gone.
    if (!room || !room->IsConnected() || room->InRoom()) return;
    if (engine::Context::Current().ActiveScene().name != "LoadingScene") return;
    // Connected but not yet ready: the method schedules itself again and leaves, and the checks
    // above run afresh on the next attempt.
    if (!room->IsConnectedAndReady()) {
        DoInvoke(&LinkManager::CreateOrJoinRoom, RetrySeconds);
        return;
    }
    // The name is drawn before a room is chosen, so an attempt uses up the same random draws
    // whether it joins or creates. Moving it below the join would change later results for a given
    // seed.
    std::string freshName = MakeRoomName(randomStr);
    roomInfos = room->RoomList();
    int chosen = ChooseRoom(roomInfos);
    if (chosen >= 0) {
        room->JoinRoom(roomInfos[static_cast<size_t>(chosen)].name);
        return;
    }
    room->CreateRoom(freshName, FreshRoomOptions());
}

void LinkManager::CloseGameRoom() {
    net::RoomClient* room = Room();
    if (room && room->InRoom()) room->SetRoomOpen(false);
}

void LinkManager::DoInvoke(void (LinkManager::*method)(), float waitTime) {
    // Looks the name up from the member pointer, so only methods listed in RegisterLinkManager can
    // be delayed this way.
    const engine::MethodInfo* info = engine::Context::Current().Registry().FindByPointer(method);
    if (!info) {
        engine::LogError("LinkManager.DoInvoke: the method is not registered by name");
        return;
    }
    Invoke(info->name, waitTime);
}

void LinkManager::OnJoinedLobby() {
    // Reaching the lobby clears the disconnect mark, and the first room attempt follows after
    // RetrySeconds rather than at once.
    if (engine::Context::Current().ActiveScene().name == "LoadingScene") {
        engine::PlayerPrefs::SetInt(PrefKeys::isDisconnect, 0);
        DoInvoke(&LinkManager::CreateOrJoinRoom, RetrySeconds);
        return;
    }
    // The lobby was reached after the loading scene had gone, so nobody is searching any more and
    // the connection is closed.
    if (net::RoomClient* room = Room(); room && room->IsConnected()) LeaveAndDisconnect();
}

void LinkManager::OnJoinedRoom() {
    // Drops a retry that is still pending, as the search is over.
    CancelInvoke("CreateOrJoinRoom");
    if (net::RoomClient* room = Room()) {
        engine::LogInfo("LinkManager: joined room " + room->CurrentRoom().name + " as player " +
                        std::to_string(room->LocalActor()));
        // Pausing must come before the event below: its subscriber starts loading the waiting
        // scene, and messages arriving meanwhile have to be held.
        room->PauseIncoming();
    }
    OnJoinedRoomEvent.Raise();
}

void LinkManager::OnJoinRoomFailed(net::ErrorCode code, const std::string& message) {
    engine::LogInfo(std::string("LinkManager: joining the room failed (") + net::ErrorCodeName(code) +
                    "): " + message + "; creating a fresh room");
    // A listed room can fill or close before the join arrives. CreateFreshRoom draws a new name
    // and does not search the list again.
    CreateFreshRoom();
}

void LinkManager::OnCreateRoomFailed(net::ErrorCode code, const std::string& message) {
    // Nothing more: the loading scene's time-out takes the player offline.
    engine::LogInfo(std::string("LinkManager: creating the room failed (") + net::ErrorCodeName(code) +
                    "): " + message);
}

void LinkManager::OnLeftRoom() {}

void LinkManager::OnConnectionFail(net::DisconnectCause cause) {
    CancelInvoke("CreateOrJoinRoom");
    engine::LogWarning(std::string("LinkManager: connection failed: ") + net::DisconnectCauseName(cause));
    if (cause == net::DisconnectCause::CannotConnect) return;  // never connected: the time-out decides
    // The mark is stored before the scene change, so it is already set when "BeginScene" starts.
    engine::PlayerPrefs::SetInt(PrefKeys::isDisconnect, 1);
    engine::Context& ctx = engine::Context::Current();
    if (ctx.ActiveScene().name != "BeginScene") ctx.LoadScene("BeginScene");
}

void LinkManager::OnSceneLoaded(const engine::Scene& scene) {
    // Any scene other than the loading scene ends the search, so a pending retry is cancelled.
    if (scene.name != "LoadingScene") CancelInvoke("CreateOrJoinRoom");
    net::RoomClient* room = Room();
    // Incoming events resume only in "WaitScene"; other scenes leave the pause untouched.
    if (room && room->IsIncomingPaused() && scene.name == "WaitScene") room->ResumeIncoming();
}

void LinkManager::OnApplicationFocus(bool focus) {
    if (focus) engine::PlayerPrefs::SetInt(PrefKeys::isDisconnect, 0);
}

void LinkManager::BindRoomEvents() {
    net::NetworkService* service = net::NetworkService::Of(engine::Context::Current());
    // Remembering the bound service keeps a second call from subscribing twice, which would run
    // each handler twice per event.
    if (!service || boundService_ == service) return;
    boundService_ = service;
    service->joinedLobby.Subscribe(*this, [this] { OnJoinedLobby(); });
    service->joinedRoom.Subscribe(*this, [this] { OnJoinedRoom(); });
    service->joinRoomFailed.Subscribe(
        *this, [this](net::ErrorCode code, const std::string& message) { OnJoinRoomFailed(code, message); });
    service->createRoomFailed.Subscribe(*this, [this](net::ErrorCode code, const std::string& message) {
        OnCreateRoomFailed(code, message);
    });
    service->leftRoom.Subscribe(*this, [this] { OnLeftRoom(); });
    service->connectionFailed.Subscribe(*this,
                                        [this](net::DisconnectCause cause) { OnConnectionFail(cause); });
}

void RegisterLinkManager(engine::TypeRegistry& reg) {
    reg.Component<LinkManager>("LinkManager")
        .Field("soloMode", &LinkManager::soloMode)
        .Field("lobbyName", &LinkManager::lobbyName)
        .Field("randomStr", &LinkManager::randomStr);
    // This name is also the text given to CancelInvoke in the handlers above; changing one alone
    // would leave retries running.
    reg.Method<&LinkManager::CreateOrJoinRoom>("CreateOrJoinRoom");
    reg.Method<&LinkManager::StartConnectToPhoton>("StartConnectToPhoton");
    reg.Method<&LinkManager::CloseGameRoom>("CloseGameRoom");
}

}  // namespace game
