#pragma once
// The room logic: the server side that both the in-process hub and roomd run.
//
// It sees peers and frames only; a transport feeds it (PeerConnected, Receive,
// PeerDisconnected, Tick with the server clock, ReportTransportBacklog) and drains what it
// produces (TakeOutgoing, TakeDisconnects). It never calls back into a transport, so the same
// object serves a deterministic in-process hub and a UDP host.
//
// Semantics it owns:
// - Lobby: a peer says Hello with the game's version string and is in the lobby of that
//   version; it gets the list of visible rooms (name, open, visible, players, max) in creation
//   order, resent whenever it changes (coalesced to once per Tick).
// - Rooms: create (unique name per version, at most maxPlayersPerRoom), join (exists, open,
//   not full), leave; an empty room is removed. Actor numbers start at 1. The first actor is
//   master; when the master leaves, the lowest remaining actor is.
// - Actor numbers are reused, lowest first, once nothing of the old actor remains in the room:
//   no member, no object it owns or created (ids from its range), no cached event it sent.
//   The view ids of a number's range are never handed out twice: a room remembers the next
//   free id of every range it used, and JoinedRoom tells the joiner where its range continues
//   (firstViewId).
// - Order: everything the room accepts is appended to each member's reliable queue in the
//   order of acceptance, so every member sees one order of reliable events.
// - Views: scene views (ids below ViewIdRange) always exist and are controlled by the master.
//   Instantiated views take ids from the creator's range, strictly increasing per creator, so
//   no id is ever reused. Room objects can only be created by the master and have no owner.
//   A leaving player's objects stay, without owner. A view without owner is controlled by
//   the master. Destroy is allowed to the owner or the master; it drops the cached creation
//   and every buffered call of the object.
// - Cache for late joiners: instantiations, buffered calls and network destroys of scene
//   views, replayed in acceptance order right after JoinedRoom, so a buffered call always
//   follows its view's creation. Each cached event is kept as its encoded relay frame, and
//   every joiner's replay shares those frames (an instantiation is re-encoded once when its
//   owner leaves). Bounded in events and bytes per room and in bytes per sending actor.
//   A buffered call is cached only when its stamp says the sender was master or controlled the
//   view: the room cannot know which receivers allow any sender, so a call from anyone else is
//   relayed to the members present (their receivers apply their policies) but never replayed
//   to joiners, and one member cannot fill the cache with calls about others' objects.
//   A buffered call marked replaceBuffered (a receiver that only sets state) replaces the
//   cached call of the same view and method instead of adding to the cache; the replacement
//   takes the newest call's place in the order.
// - Remote calls are stamped with the sender, whether it was master and whether it controlled
//   the view at acceptance; a buffered replay carries the original stamp. The sender already
//   ran All/AllBuffered itself (and MasterClient when it was master), so those are never
//   echoed back to it.
// - State mirrors are accepted only from the view's controller and relayed unreliably.
// - Sending: a relayed event is encoded once into an immutable shared frame (Frame) and the
//   same frame goes to every recipient's queue; the transport sends it without copying it per
//   member.
// - Limits (RoomLimits): frame size, inbound rates (reliable frames over the rate are held
//   and handled later, mirrors over theirs dropped), outbound budgets per peer in frames and
//   bytes (including what the transport still holds for the peer), cache bounds, peers and
//   rooms per address, liveness. Malformed frames and refused requests are dropped and logged
//   through a rate-limited log (one line per kind and peer per second, then a count); a
//   request that has a failure reply (join, create) gets one.
// - A client's batch of mirrors goes to each member as one frame of the mirrors it may send.
// - Lobbies are keyed by version string and remote-call table (Hello), so method ids mean
//   the same receivers to every member of a room. Join and create answers echo the
//   request's id.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "net/NetLog.h"
#include "net/Protocol.h"
#include "net/RoomLimits.h"

namespace net {

// Chosen by the transport; 0 is never a peer.
using PeerId = uint32_t;

// One encoded frame, immutable once made, shared by every queue and transport that sends it.
using Frame = std::shared_ptr<const std::vector<uint8_t>>;

struct OutFrame {
    Frame frame;
    Channel channel = Channel::Reliable;
    const std::vector<uint8_t>& Bytes() const { return *frame; }
};

// Counters for tests and the server's status line.
struct RoomServerStats {
    uint64_t framesReceived = 0;
    uint64_t malformedFrames = 0;
    uint64_t oversizeFrames = 0;
    uint64_t rateLimitedFrames = 0;  // reliable frames held over the rate, and mirrors dropped over theirs
    uint64_t refusedRequests = 0;    // policy violations and invalid requests
    uint64_t droppedUnreliable = 0;  // outbound mirrors dropped over a peer's budget
    uint64_t overflowDisconnects = 0;
    uint64_t timeoutDisconnects = 0;
    uint64_t heldInboundDisconnects = 0;  // peers dropped for holding too much over their rate
    uint64_t cacheRefusals = 0;           // requests refused because a cache bound was reached
    uint64_t uncachedBufferedCalls = 0;   // buffered calls relayed but not kept (sender's standing)
    uint64_t replacedCachedCalls = 0;
    uint64_t addressRefusals = 0;  // connections and rooms refused over the per-address bounds
    uint64_t reusedActors = 0;
    uint64_t peakPeerFramesPerSecond =
        0;  // the most frames (reliable and mirrors) one peer had accepted in one second
};

class RoomServer {
  public:
    explicit RoomServer(RoomLimits limits = {}, LogFn log = {});
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // --- Transport side ----------------------------------------------------------------------
    // `address`: the peer's network address as text ("203.0.113.7", "::1"), for the
    // per-address bounds; empty when the transport has none (the in-process hub).
    void PeerConnected(PeerId peer, double now, std::string_view address = {});
    // The transport lost or closed the peer; it leaves its room.
    void PeerDisconnected(PeerId peer);
    void Receive(PeerId peer, std::span<const uint8_t> frame, Channel channel, double now);
    // Liveness checks, held inbound frames whose window has come, lobby list updates and log
    // summaries. Call after each batch of Receives.
    void Tick(double now);
    // Moves the frames queued for `peer` into `out` (appended), in order: all of them, or as
    // many as fit in `maxBytes` (at least one when maxBytes > 0), the rest staying queued. For a
    // peer the server dropped, this yields its last frames once (the Error telling why).
    void TakeOutgoing(PeerId peer, std::vector<OutFrame>& out, size_t maxBytes = SIZE_MAX);
    // What the transport still holds for the peer (taken, not yet delivered); counts toward
    // the peer's outbound bounds until the next report.
    void ReportTransportBacklog(PeerId peer, size_t frames, size_t bytes);
    // Peers the server dropped (overflow, time-out, protocol mismatch); the transport closes
    // them. The server has already forgotten them.
    std::vector<PeerId> TakeDisconnects();

    // --- Queries (tests, status) -------------------------------------------------------------
    const RoomLimits& Limits() const { return limits_; }
    const RoomServerStats& Stats() const { return stats_; }
    size_t PeerCount() const { return peers_.size(); }
    size_t RoomCount() const;
    // Listed state of a room, or empty when it does not exist.
    std::optional<RoomInfo> FindRoom(const std::string& version, const std::string& name) const;
    int32_t MasterOf(const std::string& version, const std::string& name) const;
    // Owner of an instantiated view (0: none); -1 when the view is unknown.
    int32_t OwnerOf(const std::string& version, const std::string& room, int32_t viewId) const;
    size_t CachedEventCount(const std::string& version, const std::string& room) const;
    size_t CachedBytes(const std::string& version, const std::string& room) const;
    size_t QueuedFrames(PeerId peer) const;
    // Counted bytes queued for the peer in the room (not the transport's share).
    size_t QueuedBytes(PeerId peer) const;
    // Inbound frames held over the peer's rate.
    size_t HeldInboundFrames(PeerId peer) const;
    // The peer's actor number in its room (0 outside a room).
    int32_t ActorOf(PeerId peer) const;
    const RateLimitedLog& LogLimiter() const { return log_; }
    // Versions the server keeps lobby state for (their rooms or a pending list update).
    size_t LobbyCount() const;

  private:
    struct Peer;
    struct Room;
    struct Group;

    void Process(Peer& p, std::span<const uint8_t> frame, Channel channel);
    void ProcessHeld(Peer& p, bool ignoreRate);
    void Handle(Peer& p, Message& m, Channel channel);
    void OnHello(Peer& p, msg::Hello& m);
    void OnCreate(Peer& p, msg::CreateRoom& m);
    void OnJoin(Peer& p, msg::JoinRoom& m);
    void OnLeave(Peer& p);
    void OnSetOpen(Peer& p, msg::SetRoomOpen& m);
    void OnInstantiate(Peer& p, msg::Instantiate& m);
    void OnDestroy(Peer& p, msg::Destroy& m);
    void OnRpc(Peer& p, msg::Rpc& m);
    void OnMirror(Peer& p, msg::Mirror& m);
    void OnMirrorBatch(Peer& p, msg::MirrorBatch& m);

    void EnterRoom(Peer& p, Room& room, uint32_t requestId);
    void RemoveFromRoom(Peer& p);
    void Refuse(Peer& p, const std::string& why);
    // `counted`: whether the frame counts toward the peer's outbound limit (a joiner's cache
    // replay does not: the cache has a bound of its own and may be longer than the queue).
    void Send(Peer& p, const Message& m, Channel channel = Channel::Reliable, bool counted = true);
    void SendEncoded(Peer& p, const Frame& frame, Channel channel, bool counted = true);
    void Broadcast(Room& room, const Message& m, PeerId except = 0, Channel channel = Channel::Reliable);
    void BroadcastEncoded(Room& room, const Frame& frame, PeerId except, Channel channel);
    // The frame of a relayed event, or empty (refused and logged) when it breaks a bound: the
    // room's stamp makes a relay longer than the request it answers.
    Frame EncodeRelay(Peer& p, const Message& m);
    void Drop(PeerId peer, ErrorCode code, const std::string& why);
    // Marks a peer dropped without a farewell frame (its queue could not take one).
    void Overflow(Peer& p, const std::string& why);
    // Releases what the peer counts for in the per-address bounds.
    void Forget(Peer& p);
    void SendRoomList(Peer& p);
    void MarkListDirty(const std::string& version);
    bool RateAllows(Peer& p, double now, bool mirror);
    // Raises the peak of frames one peer got in within one rate window.
    void NotePeerRate(const Peer& p);
    // Whether `bytes` more from `sender` fit the cache's bounds (refused and logged when not);
    // a replacement frees what it replaces.
    bool CacheAllows(Room& room, Peer& p, int32_t sender, size_t bytes, bool replacing = false,
                     size_t freedRoomBytes = 0, size_t freedSenderBytes = 0);
    // The lowest free actor number of the room, or a new one; 0 when none is left.
    int32_t NextActor(Room& room);
    Frame EncodeInstantiated(const Group& g) const;
    bool LimitsAddress(const std::string& address) const;
    Room* FindRoomMut(const std::string& version, const std::string& name) const;
    int32_t ControllerOf(const Room& room, int32_t viewId) const;
    bool ViewExists(const Room& room, int32_t viewId) const;
    // One line of a kind for a peer (key 0: the server itself), rate limited.
    void Log(engine::LogLevel level, std::string_view kind, uint64_t key, const std::string& text);

    RoomLimits limits_;
    RateLimitedLog log_;
    RoomServerStats stats_;
    std::map<PeerId, std::unique_ptr<Peer>> peers_;
    // Per version, rooms in creation order (the listing order).
    std::map<std::string, std::vector<std::unique_ptr<Room>>> rooms_;
    std::map<std::string, bool> listDirty_;
    std::vector<PeerId> disconnects_;
    std::map<PeerId, std::deque<OutFrame>> farewell_;
    std::unordered_map<std::string, size_t> peersByAddress_;
    std::unordered_map<std::string, size_t> roomsByAddress_;
    double now_ = 0;
    // The one frame of a LeaveRoom (it has no body), recognised before decoding: leaving is
    // never rate limited, or a flood by others could hold a client in its room.
    std::vector<uint8_t> leaveFrame_;
};

}  // namespace net
