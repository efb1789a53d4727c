#pragma once
// The room logic: the server side that both the in-process hub and roomd run.
//
// It sees peers and frames only; a transport feeds it (PeerConnected, Receive,
// PeerDisconnected, Tick with the server clock) and drains what it produces (TakeOutgoing,
// TakeDisconnects). It never calls back into a transport, so the same object serves a
// deterministic in-process hub and a UDP host.
//
// Semantics it owns:
// - Lobby: a peer says Hello with the game's version string and is in the lobby of that
//   version; it gets the list of visible rooms (name, open, visible, players, max) in creation
//   order, resent whenever it changes (coalesced to once per Tick).
// - Rooms: create (unique name per version, at most maxPlayersPerRoom), join (exists, open,
//   not full), leave; an empty room is removed. Actor numbers start at 1 and are never reused
//   within a room. The first actor is master; when the master leaves, the lowest remaining
//   actor is.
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
//   follows its view's creation.
// - Remote calls are stamped with the sender, whether it was master and whether it controlled
//   the view at acceptance; a buffered replay carries the original stamp. The sender already
//   ran All/AllBuffered itself (and MasterClient when it was master), so those are never
//   echoed back to it.
// - State mirrors are accepted only from the view's controller and relayed unreliably; a
//   client's batch of mirrors goes to each member as one frame of the mirrors it may send.
// - Lobbies are keyed by version string and remote-call table (Hello), so method ids mean
//   the same receivers to every member of a room. Join and create answers echo the
//   request's id.
// - Limits (RoomLimits): frame size, inbound rate per peer and per room (a LeaveRoom from a
//   member is exempt), outbound queue per peer, liveness. Malformed frames and refused
//   requests are dropped and logged; a request that has a failure reply (join, create) gets one.
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/NetLog.h"
#include "net/Protocol.h"
#include "net/RoomLimits.h"

namespace net {

// Chosen by the transport; 0 is never a peer.
using PeerId = uint32_t;

struct OutFrame {
    std::vector<uint8_t> bytes;
    Channel channel = Channel::Reliable;
};

// Counters for tests and the server's status line.
struct RoomServerStats {
    uint64_t framesReceived = 0;
    uint64_t malformedFrames = 0;
    uint64_t oversizeFrames = 0;
    uint64_t rateLimitedFrames = 0;
    uint64_t refusedRequests = 0;  // policy violations and invalid requests
    uint64_t droppedUnreliable = 0;
    uint64_t overflowDisconnects = 0;
    uint64_t timeoutDisconnects = 0;
};

class RoomServer {
  public:
    explicit RoomServer(RoomLimits limits = {}, LogFn log = {});
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // --- Transport side ----------------------------------------------------------------------
    void PeerConnected(PeerId peer, double now);
    // The transport lost or closed the peer; it leaves its room.
    void PeerDisconnected(PeerId peer);
    void Receive(PeerId peer, std::span<const uint8_t> frame, Channel channel, double now);
    // Liveness checks and lobby list updates. Call after each batch of Receives.
    void Tick(double now);
    // Moves the frames queued for `peer` into `out` (appended), in order. For a peer the
    // server dropped, this yields its last frames once (the Error telling why).
    void TakeOutgoing(PeerId peer, std::vector<OutFrame>& out);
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
    size_t QueuedFrames(PeerId peer) const;
    // Versions the server keeps lobby state for (their rooms or a pending list update).
    size_t LobbyCount() const;

  private:
    struct Peer;
    struct Room;
    struct Group;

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
    void SendEncoded(Peer& p, const std::vector<uint8_t>& bytes, Channel channel, bool counted = true);
    void Broadcast(Room& room, const Message& m, PeerId except = 0, Channel channel = Channel::Reliable);
    void BroadcastEncoded(Room& room, const std::vector<uint8_t>& bytes, PeerId except, Channel channel);
    // The frame of a relayed event, or empty (refused and logged) when it breaks a bound: the
    // room's stamp makes a relay longer than the request it answers.
    std::optional<std::vector<uint8_t>> EncodeRelay(Peer& p, const Message& m);
    void Drop(PeerId peer, ErrorCode code, const std::string& why);
    void SendRoomList(Peer& p);
    void MarkListDirty(const std::string& version);
    bool RateAllows(Peer& p, double now);
    bool CacheFull(Room& room, Peer& p);
    Room* FindRoomMut(const std::string& version, const std::string& name) const;
    int32_t ControllerOf(const Room& room, int32_t viewId) const;
    bool ViewExists(const Room& room, int32_t viewId) const;
    void Log(engine::LogLevel level, const std::string& text) const;

    RoomLimits limits_;
    LogFn log_;
    RoomServerStats stats_;
    std::map<PeerId, std::unique_ptr<Peer>> peers_;
    // Per version, rooms in creation order (the listing order).
    std::map<std::string, std::vector<std::unique_ptr<Room>>> rooms_;
    std::map<std::string, bool> listDirty_;
    std::vector<PeerId> disconnects_;
    std::map<PeerId, std::deque<OutFrame>> farewell_;
    double now_ = 0;
    // The one frame of a LeaveRoom (it has no body), recognised before decoding: leaving is
    // never rate limited, or a flood by others could hold a client in its room.
    std::vector<uint8_t> leaveFrame_;
};

}  // namespace net
