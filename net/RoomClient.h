#pragma once
// The client session of the room service: one per game context.
//
// It runs the connection state machine (Disconnected -> Connecting -> InLobby -> Joining ->
// InRoom -> Leaving -> InLobby), keeps the room state the game queries (players, master,
// owners of views) and raises the callbacks. Everything that arrives is queued and handled at
// Dispatch, the context's dispatch step, in arrival order; room state changes only there, so
// no callback ever runs inside the call that caused it and queries never run ahead of the
// callbacks.
//
// Choices:
// - PauseIncoming holds every event not yet dispatched, also the rest of a batch already
//   received; ResumeIncoming dispatches nothing inside the call, the held events go out at the
//   next Dispatch. A lost connection is still reported while paused (the held events of that
//   connection are discarded with it).
// - connectionFailed is raised only when the connection ends without this client asking, or
//   cannot be established. Disconnect() and LeaveRoom() never raise it; once either returns,
//   InRoom, IsConnectedAndReady and IsMasterClient read false and the queued events of that
//   connection (or room) are discarded. After the room confirms the leave, leftRoom and then
//   joinedLobby are raised (the client is back in the lobby).
// - A join or create the room leaves unanswered for joinTimeoutSeconds fails with
//   JoinTimeoutError and the client is back in the lobby. Each request carries an id the
//   room's answer echoes: an answer to an earlier request (one that timed out) is never taken
//   for the current one's. Should a late JoinedRoom still come, the client leaves that room
//   again (the room would otherwise keep a member nobody plays); a late failure is ignored.
// - Incoming events are also held while the hold condition (SetIncomingHold) is true; the
//   view layer holds them across a scene activation, so nothing lands in a scene that is
//   about to be torn down. The hold acts like a pause the game did not ask for: it does not
//   show in IsIncomingPaused and a resume does not lift it.
// - Sending within the room's budgets: the room drops what a peer sends beyond its inbound
//   rate (RoomLimits::inboundFramesPerSecond), so the client never sends faster than its own
//   budgets below it. Reliable frames beyond the reliable budget wait in order in a client
//   queue and go out at later flushes, never dropped. State mirrors have their own budget:
//   SendMirror collects them, and each flush sends all of them in one MirrorBatch frame (or
//   as few as the frame size allows); a batch over the mirror budget is dropped (the next
//   flush carries newer states anyway) and counted. The two budgets together stay below the
//   room's per-peer rate in any second, however the clocks' seconds align.
// - Frame size: the room tells its frame limit in Welcome. A request whose frame (with the
//   room's stamp) would exceed it is refused here, logged and reported false to the caller:
//   the room's transport would drop it unacknowledged and stall every frame behind it.
// - The master test is false outside a room.
// - View ids of what this client instantiates come from its actor's range (Protocol.h).
// - State mirrors are sequenced per view and sender: an older one than the last accepted is
//   dropped.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/ClientTransport.h"
#include "net/NetLog.h"
#include "net/Protocol.h"

namespace net {

enum class ClientState { Disconnected, Connecting, InLobby, Joining, InRoom, Leaving };
const char* ClientStateName(ClientState state);

// Why a connection ended without this client asking.
enum class DisconnectCause {
    None,
    CannotConnect,         // no connection could be established
    ConnectionLost,        // the transport lost an established connection
    ServerTimeout,         // nothing heard from the server for serverTimeoutSeconds
    DisconnectedByServer,  // the server closed it (queue overflow, time-out, policy)
    ProtocolMismatch,      // the server speaks another protocol version
};
const char* DisconnectCauseName(DisconnectCause cause);

struct RoomOptions {
    uint16_t maxPlayers = 0;  // 0: the server's maximum
    bool isVisible = true;
    bool isOpen = true;
};

struct ClientSettings {
    double pingIntervalSeconds = 1.0;    // also keeps the server's liveness check satisfied
    double serverTimeoutSeconds = 10.0;  // silence from the server after which the link counts as lost
    double connectTimeoutSeconds = 10.0;
    // A join or create the room has not answered after this long fails with JoinTimeoutError;
    // a request the room dropped (its rate limit) is never answered.
    double joinTimeoutSeconds = 10.0;
    // Frame limit assumed until the room's Welcome says its own (RoomLimits' default).
    size_t maxFrameBytes = 16 * 1024;
    // Reliable frames per second and the burst beyond it (token bucket): at most
    // rate + burst in any one second. Kept below the room's per-peer limit of 2000 frames a
    // second together with the mirror budget.
    double reliableFramesPerSecond = 1500.0;
    double reliableBurstFrames = 200.0;
    // Mirror batch frames per second and their burst (one batch per flush at 30-60 Hz).
    double mirrorFramesPerSecond = 60.0;
    double mirrorBurstFrames = 10.0;
};

// Bytes the room adds to a frame it relays (the sender's stamp); a client frame must leave
// room for them under the room's limit.
inline constexpr size_t RelayStampBytes = 16;

// What the client's budgets did, for tests and diagnostics.
struct ClientSendStats {
    uint64_t reliableFramesSent = 0;
    uint64_t reliableFramesDeferred = 0;  // frames that had to wait for a later flush
    uint64_t mirrorBatchesSent = 0;
    uint64_t mirrorBatchesDropped = 0;  // over the mirror budget
    uint64_t oversizeRefused = 0;       // frames refused for their size
};

// The client's own code for a join or create that went unanswered. The decoder accepts no
// code past PolicyViolation, so no server can send it.
inline constexpr ErrorCode JoinTimeoutError = ErrorCode::Timeout;

// Callbacks; each may be empty. All run inside Dispatch.
struct RoomCallbacks {
    std::function<void()> connected;
    std::function<void()> joinedLobby;
    std::function<void()> roomListUpdated;
    std::function<void()> joinedRoom;
    std::function<void(ErrorCode, const std::string&)> joinRoomFailed;
    std::function<void(ErrorCode, const std::string&)> createRoomFailed;
    std::function<void()> leftRoom;
    std::function<void(int32_t actor)> playerEntered;
    std::function<void(int32_t actor)> playerLeft;
    std::function<void(int32_t newMaster)> masterClientSwitched;
    std::function<void(DisconnectCause)> connectionFailed;
    // For the view layer.
    std::function<void(const msg::Instantiated&)> instantiated;
    std::function<void(int32_t viewId)> destroyed;
    std::function<void(const msg::RpcEvent&)> remoteCall;
    std::function<void(const msg::MirrorEvent&)> mirror;
};

class RoomClient {
  public:
    using TransportFactory = std::function<std::unique_ptr<ClientTransport>()>;

    RoomClient(TransportFactory factory, ClientSettings settings = {}, LogFn log = {});
    ~RoomClient();
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    RoomCallbacks& Callbacks() { return callbacks_; }

    // --- Connection ----------------------------------------------------------------------------
    // Connects and joins the lobby of `version`. False (and logged) when not disconnected.
    bool Connect(const std::string& version);
    // Where Connect reads the fingerprint of the remote-call table
    // (TypeRegistry::RemoteTableHash) it sends with the version: only clients with the same
    // one meet in a room. Without one the client sends 0.
    void SetMethodTable(std::function<uint64_t()> source) { methodTableSource_ = std::move(source); }
    void Disconnect();
    ClientState State() const { return state_; }
    bool IsConnected() const { return state_ != ClientState::Disconnected; }
    // Connected and not between states (in the lobby or in a room).
    bool IsConnectedAndReady() const {
        return state_ == ClientState::InLobby || state_ == ClientState::InRoom;
    }
    bool InLobby() const { return state_ == ClientState::InLobby; }
    // Round-trip time of the last ping, in milliseconds (0 before the first answer).
    int Ping() const { return pingMs_; }

    // --- Lobby and rooms -------------------------------------------------------------------------
    // The visible rooms of this version, in the server's stable order.
    const std::vector<RoomInfo>& RoomList() const { return roomList_; }
    bool CreateRoom(const std::string& name, const RoomOptions& options);
    bool JoinRoom(const std::string& name);
    bool LeaveRoom();
    bool InRoom() const { return state_ == ClientState::InRoom; }
    // Name, open flag, players and maximum of the joined room (meaningful in a room).
    const RoomInfo& CurrentRoom() const { return room_; }
    // Master only; the flag changes when the room's answer dispatches.
    bool SetRoomOpen(bool open);
    bool IsMasterClient() const { return InRoom() && masterActor_ == localActor_; }
    int32_t LocalActor() const { return InRoom() ? localActor_ : 0; }
    int32_t MasterActor() const { return InRoom() ? masterActor_ : 0; }
    // Actor numbers of the room's players, ascending, this client included.
    const std::vector<int32_t>& Players() const { return players_; }

    // --- Incoming queue ----------------------------------------------------------------------------
    void PauseIncoming() { paused_ = true; }
    void ResumeIncoming() { paused_ = false; }
    bool IsIncomingPaused() const { return paused_; }
    // Events wait while `hold` returns true (checked before each one); empty: no hold.
    void SetIncomingHold(std::function<bool()> hold) { hold_ = std::move(hold); }

    // --- Frame steps -------------------------------------------------------------------------------
    // Polls the transport and dispatches what arrived. `now` is the context's clock in seconds.
    void Dispatch(double now);
    // Sends a ping when due and flushes the transport.
    void Flush(double now);

    // --- Views -----------------------------------------------------------------------------------
    // A fresh id from this client's range; 0 outside a room or when the range is used up.
    int32_t AllocateViewId();
    // Announces an object created locally; ids from AllocateViewId. Room objects: master only.
    bool Instantiate(const std::string& path, const std::vector<int32_t>& viewIds, engine::Vector3 position,
                     engine::Quaternion rotation, bool roomObject);
    // Network destroy; allowed to the owner or the master. The local record goes at once.
    bool Destroy(int32_t viewId);
    // `methodId`: the receiver's id in the remote-call table. False (logged) outside a room or
    // when the frame would exceed the room's size limit.
    bool SendRpc(int32_t viewId, uint16_t methodId, RemoteTarget target, std::vector<Arg> args,
                 bool ranLocally);
    // Only for views this client controls (IsMine). Collected; the next Flush sends them.
    bool SendMirror(int32_t viewId, MirrorState state);
    // Largest frame this client sends: the room's limit less the stamp a relay adds.
    size_t MaxSendFrameBytes() const;
    const ClientSendStats& SendStats() const { return sendStats_; }
    // Reliable frames waiting for budget.
    size_t QueuedReliableFrames() const { return sendQueue_.size(); }
    // 0: no owner (scene view, room object, owner left) or unknown view.
    int32_t OwnerOf(int32_t viewId) const;
    int32_t CreatorOf(int32_t viewId) const;
    bool IsKnownInstantiated(int32_t viewId) const { return views_.count(viewId) > 0; }
    // Drops this client's record of a peer's object (all its views) without telling the room:
    // the view layer refused to create it, so nothing here may report it.
    void ForgetInstantiated(int32_t viewId) { RemoveGroup(viewId); }
    // The local player owns the view, or it has no owner and this client is master.
    bool IsMine(int32_t viewId) const;

  private:
    struct Lost {
        DisconnectCause cause;
    };
    using Incoming = std::variant<Message, Lost>;
    struct ViewRecord {
        int32_t owner = 0;
        int32_t creator = 0;
        bool roomObject = false;
        int32_t first = 0;  // the object's first view id (its group in groups_)
    };
    struct MirrorSeq {
        int32_t sender = 0;
        uint32_t sequence = 0;
    };

    void Poll(double now);
    void Apply(Incoming& in);
    void ApplyMessage(Message& m);
    void Fail(DisconnectCause cause);
    void ResetRoom();
    void ResetConnection();
    // Encodes and queues a reliable frame; false (logged) when it breaks a bound or the size
    // limit.
    bool SendMessage(const Message& m);
    // Hands queued reliable frames to the transport within budget; all of them when `all`.
    void DrainSendQueue(double now, bool all);
    void SendMirrorBatches(double now);
    void Refill(double now);
    void CloseTransport();
    void Log(engine::LogLevel level, const std::string& text) const;
    void AddGroup(const std::vector<int32_t>& ids, int32_t owner, int32_t creator, bool roomObject);
    void RemoveGroup(int32_t viewId);

    TransportFactory factory_;
    ClientSettings settings_;
    LogFn log_;
    RoomCallbacks callbacks_;
    std::unique_ptr<ClientTransport> transport_;
    ClientState state_ = ClientState::Disconnected;
    std::string version_;
    std::deque<Incoming> queue_;
    bool paused_ = false;
    bool transportUp_ = false;
    bool lostQueued_ = false;
    ErrorCode serverError_ = ErrorCode::None;
    double now_ = 0;
    // Set at the first dispatch after Connect: the clock Connect could read is the last
    // dispatch's, which may lie far back (or be zero before the first one).
    std::optional<double> connectStarted_;
    // The last dispatch's clock when JoinRoom or CreateRoom was sent (only reachable from the
    // lobby, which a dispatch entered, so that clock is current).
    double joinStarted_ = 0;
    bool joinIsCreate_ = false;
    uint32_t nextRequestId_ = 0;
    uint32_t pendingRequest_ = 0;  // id of the join or create awaiting its answer
    std::function<uint64_t()> methodTableSource_;
    size_t serverMaxFrame_ = 0;  // from Welcome; 0 before it
    std::function<bool()> hold_;
    std::deque<std::vector<uint8_t>> sendQueue_;
    size_t queuedSinceDrain_ = 0;
    std::vector<msg::Mirror> pendingMirrors_;
    double reliableTokens_ = 0;
    double mirrorTokens_ = 0;
    std::optional<double> lastRefill_;
    ClientSendStats sendStats_;
    double lastHeard_ = 0;
    double lastPingSent_ = -1e300;
    int pingMs_ = 0;
    std::vector<RoomInfo> roomList_;
    RoomInfo room_;
    int32_t localActor_ = 0;
    int32_t masterActor_ = 0;
    std::vector<int32_t> players_;
    int32_t nextViewId_ = 0;
    std::unordered_map<int32_t, ViewRecord> views_;
    std::unordered_map<int32_t, std::vector<int32_t>> groups_;
    std::unordered_map<int32_t, uint32_t> sendSeq_;
    std::unordered_map<int32_t, MirrorSeq> recvSeq_;
};

}  // namespace net
