#include "net/RoomServer.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace net {

using engine::LogLevel;

namespace {
bool Finite(const engine::Vector3& v) {
    return v.IsFinite();
}
bool Finite(const engine::Quaternion& q) {
    return q.IsFinite();
}
bool FiniteState(const MirrorState& s) {
    if (!Finite(s.position) || !Finite(s.rotation)) return false;
    for (float f : s.values)
        if (!std::isfinite(f)) return false;
    return true;
}
// Room names are shown to other players: printable ASCII only, so no markup or control bytes.
bool ValidRoomName(const std::string& name) {
    if (name.empty() || name.size() > MaxNameBytes) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c > 0x7e || c == '<' || c == '>') return false;
    return true;
}
// The lobby of a version string and a remote-call table: clients whose method ids mean other
// receivers never meet. A client without a table (0) keeps the plain version.
std::string LobbyKey(const std::string& version, uint64_t methodTable) {
    if (methodTable == 0) return version;
    static constexpr char digits[] = "0123456789abcdef";
    std::string key = version + "#";
    for (int shift = 60; shift >= 0; shift -= 4) key += digits[(methodTable >> shift) & 0xf];
    return key;
}
bool ValidPath(const std::string& path) {
    if (path.empty() || path.size() > MaxPathBytes) return false;
    for (unsigned char c : path)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}
}  // namespace

struct RoomServer::Group {
    int32_t firstId = 0;
    std::string path;
    std::vector<int32_t> ids;
    engine::Vector3 position;
    engine::Quaternion rotation;
    bool roomObject = false;
    int32_t owner = 0;
    int32_t creator = 0;
};

struct RoomServer::Room {
    enum class CacheKind { Instantiate, Rpc, DestroySceneView };
    struct CacheEntry {
        CacheKind kind;
        int32_t group = 0;  // first id of the object the entry belongs to (0: a scene view)
        int32_t viewId = 0;
        msg::RpcEvent rpc;
    };
    struct Member {
        int32_t actor;
        PeerId peer;
    };
    std::string version;
    std::string name;
    uint16_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    int32_t nextActor = 1;
    int32_t master = 0;
    std::vector<Member> members;  // ascending actor numbers
    std::map<int32_t, Group> groups;
    std::unordered_map<int32_t, int32_t> viewToGroup;
    std::unordered_map<int32_t, int32_t> nextViewId;  // per creator: the lowest id it may still use
    std::set<int32_t> destroyedSceneViews;
    std::deque<CacheEntry> cache;
    int64_t rateWindow = -1;
    uint32_t rateCount = 0;

    RoomInfo Info() const {
        return RoomInfo{name, open, visible, static_cast<uint16_t>(members.size()), maxPlayers};
    }
    std::vector<int32_t> Actors() const {
        std::vector<int32_t> a;
        for (auto& m : members) a.push_back(m.actor);
        return a;
    }
};

struct RoomServer::Peer {
    enum class State { AwaitHello, Lobby, InRoom };
    PeerId id = 0;
    State state = State::AwaitHello;
    std::string version;
    Room* room = nullptr;
    int32_t actor = 0;
    double lastHeard = 0;
    int64_t rateWindow = -1;
    uint32_t rateCount = 0;
    bool rateLogged = false;
    bool dead = false;  // dropped by the server; removed at the end of the current step
    std::deque<OutFrame> queue;
    size_t reliableQueued = 0;
};

RoomServer::RoomServer(RoomLimits limits, LogFn log)
    : limits_(limits), log_(std::move(log)), leaveFrame_(Encode(msg::LeaveRoom{})) {}
RoomServer::~RoomServer() = default;

void RoomServer::Log(LogLevel level, const std::string& text) const {
    if (log_) log_(level, text);
}

size_t RoomServer::RoomCount() const {
    size_t n = 0;
    for (auto& [v, list] : rooms_) n += list.size();
    return n;
}

RoomServer::Room* RoomServer::FindRoomMut(const std::string& version, const std::string& name) const {
    auto it = rooms_.find(version);
    if (it == rooms_.end()) return nullptr;
    for (auto& r : it->second)
        if (r->name == name) return r.get();
    return nullptr;
}

std::optional<RoomInfo> RoomServer::FindRoom(const std::string& version, const std::string& name) const {
    if (Room* r = FindRoomMut(version, name)) return r->Info();
    return std::nullopt;
}

int32_t RoomServer::MasterOf(const std::string& version, const std::string& name) const {
    Room* r = FindRoomMut(version, name);
    return r ? r->master : 0;
}

int32_t RoomServer::OwnerOf(const std::string& version, const std::string& room, int32_t viewId) const {
    Room* r = FindRoomMut(version, room);
    if (!r) return -1;
    auto it = r->viewToGroup.find(viewId);
    if (it == r->viewToGroup.end()) return -1;
    return r->groups.at(it->second).owner;
}

size_t RoomServer::CachedEventCount(const std::string& version, const std::string& room) const {
    Room* r = FindRoomMut(version, room);
    return r ? r->cache.size() : 0;
}

size_t RoomServer::LobbyCount() const {
    std::set<std::string> versions;
    for (auto& [v, list] : rooms_) versions.insert(v);
    for (auto& [v, dirty] : listDirty_) versions.insert(v);
    return versions.size();
}

size_t RoomServer::QueuedFrames(PeerId peer) const {
    auto it = peers_.find(peer);
    return it == peers_.end() ? 0 : it->second->queue.size();
}

// --- transport side ----------------------------------------------------------------------------

void RoomServer::PeerConnected(PeerId peer, double now) {
    now_ = now;
    if (peers_.count(peer)) {
        Log(LogLevel::Warning, "room: peer " + std::to_string(peer) + " connected twice; ignored");
        return;
    }
    auto p = std::make_unique<Peer>();
    p->id = peer;
    p->lastHeard = now;
    peers_[peer] = std::move(p);
}

void RoomServer::PeerDisconnected(PeerId peer) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    it->second->dead = true;
    RemoveFromRoom(*it->second);
    peers_.erase(peer);
}

void RoomServer::Receive(PeerId peer, std::span<const uint8_t> frame, Channel channel, double now) {
    now_ = now;
    auto it = peers_.find(peer);
    if (it == peers_.end() || it->second->dead) return;
    Peer& p = *it->second;
    p.lastHeard = now;
    ++stats_.framesReceived;
    if (frame.size() > limits_.maxFrameBytes) {
        ++stats_.oversizeFrames;
        Log(LogLevel::Warning, "room: peer " + std::to_string(peer) + " sent a frame of " +
                                   std::to_string(frame.size()) + " bytes (limit " +
                                   std::to_string(limits_.maxFrameBytes) + "); dropped");
        return;
    }
    bool leaving = p.state == Peer::State::InRoom && std::ranges::equal(frame, leaveFrame_);
    if (!leaving && !RateAllows(p, now)) return;
    DecodeResult d = Decode(frame, limits_.maxFrameBytes);
    if (!d.ok()) {
        ++stats_.malformedFrames;
        Log(LogLevel::Warning, "room: malformed frame from peer " + std::to_string(peer) + ": " + d.error);
        if (p.state == Peer::State::AwaitHello && d.error == "protocol version mismatch")
            Drop(peer, ErrorCode::ProtocolMismatch, "protocol version mismatch");
        return;
    }
    Handle(p, *d.message, channel);
}

bool RoomServer::RateAllows(Peer& p, double now) {
    int64_t window = static_cast<int64_t>(std::floor(now));
    if (p.rateWindow != window) {
        p.rateWindow = window;
        p.rateCount = 0;
        p.rateLogged = false;
    }
    Room* room = p.room;
    if (room && room->rateWindow != window) {
        room->rateWindow = window;
        room->rateCount = 0;
    }
    bool peerOver = p.rateCount >= limits_.inboundFramesPerSecond;
    bool roomOver = room && room->rateCount >= limits_.roomInboundFramesPerSecond;
    if (peerOver || roomOver) {
        ++stats_.rateLimitedFrames;
        if (!p.rateLogged) {
            p.rateLogged = true;
            Log(LogLevel::Warning, "room: peer " + std::to_string(p.id) + " over the " +
                                       (peerOver ? "peer" : "room") + " inbound rate; frames dropped");
        }
        return false;
    }
    ++p.rateCount;
    if (room) ++room->rateCount;
    return true;
}

void RoomServer::Tick(double now) {
    now_ = now;
    for (auto& [id, p] : peers_) {
        if (!p->dead && now - p->lastHeard > limits_.livenessTimeoutSeconds) {
            ++stats_.timeoutDisconnects;
            Log(LogLevel::Info, "room: peer " + std::to_string(id) + " timed out");
            p->dead = true;
            p->queue.clear();
            disconnects_.push_back(id);
        }
    }
    // Remove dropped peers; leaving can drop more, so loop until stable.
    for (bool again = true; again;) {
        again = false;
        for (auto it = peers_.begin(); it != peers_.end(); ++it) {
            if (it->second->dead) {
                std::unique_ptr<Peer> gone = std::move(it->second);
                peers_.erase(it);
                // What was queued before the drop (an Error saying why) still goes out.
                if (!gone->queue.empty()) farewell_[gone->id] = std::move(gone->queue);
                RemoveFromRoom(*gone);
                again = true;
                break;
            }
        }
    }
    for (auto& [version, dirty] : listDirty_) {
        if (!dirty) continue;
        dirty = false;
        for (auto& [id, p] : peers_)
            if (p->state == Peer::State::Lobby && p->version == version) SendRoomList(*p);
    }
    // A sent update needs no entry; the next change makes a new one.
    std::erase_if(listDirty_, [](const auto& entry) { return !entry.second; });
}

void RoomServer::TakeOutgoing(PeerId peer, std::vector<OutFrame>& out) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) {
        auto f = farewell_.find(peer);
        if (f == farewell_.end()) return;
        for (auto& frame : f->second) out.push_back(std::move(frame));
        farewell_.erase(f);
        return;
    }
    Peer& p = *it->second;
    for (auto& f : p.queue) out.push_back(std::move(f));
    p.queue.clear();
    p.reliableQueued = 0;
}

std::vector<PeerId> RoomServer::TakeDisconnects() {
    std::vector<PeerId> out;
    out.swap(disconnects_);
    return out;
}

// --- sending -----------------------------------------------------------------------------------

void RoomServer::SendEncoded(Peer& p, const std::vector<uint8_t>& bytes, Channel channel, bool counted) {
    if (p.dead) return;
    if (!counted) {
        p.queue.push_back(OutFrame{bytes, channel});
        return;
    }
    if (channel == Channel::Unreliable) {
        if (p.queue.size() >= limits_.maxOutboundFrames) {
            ++stats_.droppedUnreliable;
            return;
        }
    } else if (p.reliableQueued >= limits_.maxOutboundFrames) {
        ++stats_.overflowDisconnects;
        Log(LogLevel::Warning, "room: outbound queue of peer " + std::to_string(p.id) + " overflowed (" +
                                   std::to_string(limits_.maxOutboundFrames) + " frames); disconnected");
        p.dead = true;
        p.queue.clear();
        p.reliableQueued = 0;
        disconnects_.push_back(p.id);
        return;
    }
    p.queue.push_back(OutFrame{bytes, channel});
    if (channel == Channel::Reliable) ++p.reliableQueued;
}

void RoomServer::Send(Peer& p, const Message& m, Channel channel, bool counted) {
    std::string error;
    auto bytes = EncodeChecked(m, &error);
    if (!bytes || bytes->size() > limits_.maxFrameBytes) {
        Log(LogLevel::Error, "room: cannot send " + std::string(MessageName(m)) + " to peer " +
                                 std::to_string(p.id) + ": " + (bytes ? "frame too large" : error));
        return;
    }
    SendEncoded(p, *bytes, channel, counted);
}

void RoomServer::Broadcast(Room& room, const Message& m, PeerId except, Channel channel) {
    auto bytes = EncodeChecked(m);
    if (!bytes || bytes->size() > limits_.maxFrameBytes) {
        Log(LogLevel::Error, "room: cannot broadcast " + std::string(MessageName(m)));
        return;
    }
    BroadcastEncoded(room, *bytes, except, channel);
}

void RoomServer::BroadcastEncoded(Room& room, const std::vector<uint8_t>& bytes, PeerId except,
                                  Channel channel) {
    for (auto& member : room.members) {
        if (member.peer == except) continue;
        auto it = peers_.find(member.peer);
        if (it != peers_.end()) SendEncoded(*it->second, bytes, channel);
    }
}

std::optional<std::vector<uint8_t>> RoomServer::EncodeRelay(Peer& p, const Message& m) {
    std::string error;
    auto bytes = EncodeChecked(m, &error);
    if (bytes && bytes->size() > limits_.maxFrameBytes) {
        error = "relayed frame of " + std::to_string(bytes->size()) + " bytes over the limit of " +
                std::to_string(limits_.maxFrameBytes);
        bytes.reset();
    }
    if (!bytes) Refuse(p, std::string(MessageName(m)) + " cannot be relayed: " + error);
    return bytes;
}

void RoomServer::Drop(PeerId peer, ErrorCode code, const std::string& why) {
    auto it = peers_.find(peer);
    if (it == peers_.end() || it->second->dead) return;
    Peer& p = *it->second;
    Send(p, msg::Error{code, why});
    p.dead = true;
    disconnects_.push_back(peer);
    // The queued Error stays so the transport can deliver it before closing.
}

void RoomServer::Refuse(Peer& p, const std::string& why) {
    ++stats_.refusedRequests;
    Log(LogLevel::Warning, "room: refused from peer " + std::to_string(p.id) +
                               (p.actor ? " (actor " + std::to_string(p.actor) + ")" : std::string()) + ": " +
                               why);
}

void RoomServer::SendRoomList(Peer& p) {
    msg::RoomList list;
    auto it = rooms_.find(p.version);
    if (it != rooms_.end()) {
        // Entries that would not fit in one frame are left off (the list keeps its order).
        size_t budget = limits_.maxFrameBytes > 8 ? limits_.maxFrameBytes - 4 : 0;
        size_t used = 0;
        for (auto& r : it->second) {
            if (!r->visible) continue;
            size_t size = 2 + r->name.size() + 6;
            if (used + size > budget || list.rooms.size() >= MaxListedRooms) break;
            used += size;
            list.rooms.push_back(r->Info());
        }
    }
    Send(p, list);
}

void RoomServer::MarkListDirty(const std::string& version) {
    listDirty_[version] = true;
}

// --- requests ----------------------------------------------------------------------------------

void RoomServer::Handle(Peer& p, Message& m, Channel channel) {
    if (auto* ping = std::get_if<msg::Ping>(&m)) {
        if (p.state == Peer::State::AwaitHello) return Refuse(p, "ping before hello");
        Send(p, msg::Pong{ping->clientTime, now_});
        return;
    }
    if (p.state == Peer::State::AwaitHello) {
        if (auto* h = std::get_if<msg::Hello>(&m)) return OnHello(p, *h);
        return Refuse(p, std::string(MessageName(m)) + " before hello");
    }
    // Everything but state mirrors must come on the reliable channel: an unreliable request
    // could overtake the ones before it and break the room's order.
    if (channel == Channel::Unreliable && !std::holds_alternative<msg::Mirror>(m) &&
        !std::holds_alternative<msg::MirrorBatch>(m))
        return Refuse(p, std::string(MessageName(m)) + " on the unreliable channel");
    std::visit(
        [&](auto& body) {
            using T = std::decay_t<decltype(body)>;
            if constexpr (std::is_same_v<T, msg::CreateRoom>)
                OnCreate(p, body);
            else if constexpr (std::is_same_v<T, msg::JoinRoom>)
                OnJoin(p, body);
            else if constexpr (std::is_same_v<T, msg::LeaveRoom>)
                OnLeave(p);
            else if constexpr (std::is_same_v<T, msg::SetRoomOpen>)
                OnSetOpen(p, body);
            else if constexpr (std::is_same_v<T, msg::Instantiate>)
                OnInstantiate(p, body);
            else if constexpr (std::is_same_v<T, msg::Destroy>)
                OnDestroy(p, body);
            else if constexpr (std::is_same_v<T, msg::Rpc>)
                OnRpc(p, body);
            else if constexpr (std::is_same_v<T, msg::Mirror>)
                OnMirror(p, body);
            else if constexpr (std::is_same_v<T, msg::MirrorBatch>)
                OnMirrorBatch(p, body);
            else
                Refuse(p, std::string("unexpected ") + MessageName(m));
        },
        m);
}

void RoomServer::OnHello(Peer& p, msg::Hello& m) {
    p.version = LobbyKey(m.version, m.methodTable);
    p.state = Peer::State::Lobby;
    Send(p, msg::Welcome{static_cast<uint32_t>(std::min<size_t>(limits_.maxFrameBytes, UINT32_MAX))});
    SendRoomList(p);
}

void RoomServer::OnCreate(Peer& p, msg::CreateRoom& m) {
    auto fail = [&](ErrorCode code, const std::string& why) {
        Refuse(p, "create room \"" + m.name + "\": " + why);
        Send(p, msg::CreateFailed{code, why, m.requestId});
    };
    if (p.state != Peer::State::Lobby) return fail(ErrorCode::InvalidOperation, "already in a room");
    if (!ValidRoomName(m.name)) return fail(ErrorCode::InvalidArgument, "invalid room name");
    uint16_t maxPlayers = m.maxPlayers == 0 ? limits_.maxPlayersPerRoom : m.maxPlayers;
    if (maxPlayers > limits_.maxPlayersPerRoom) return fail(ErrorCode::InvalidArgument, "too many players");
    if (FindRoomMut(p.version, m.name)) return fail(ErrorCode::GameIdAlreadyExists, "room exists");
    if (RoomCount() >= limits_.maxRooms) return fail(ErrorCode::ServerFull, "server full");
    auto room = std::make_unique<Room>();
    room->version = p.version;
    room->name = m.name;
    room->maxPlayers = maxPlayers;
    room->open = m.open;
    room->visible = m.visible;
    Room& r = *room;
    rooms_[p.version].push_back(std::move(room));
    EnterRoom(p, r, m.requestId);
}

void RoomServer::OnJoin(Peer& p, msg::JoinRoom& m) {
    auto fail = [&](ErrorCode code, const std::string& why) {
        Log(LogLevel::Info,
            "room: join \"" + m.name + "\" by peer " + std::to_string(p.id) + " failed: " + why);
        Send(p, msg::JoinFailed{code, why, m.requestId});
    };
    if (p.state != Peer::State::Lobby) return fail(ErrorCode::InvalidOperation, "already in a room");
    Room* room = FindRoomMut(p.version, m.name);
    if (!room) return fail(ErrorCode::GameDoesNotExist, "no such room");
    if (!room->open) return fail(ErrorCode::GameClosed, "room closed");
    if (room->members.size() >= room->maxPlayers) return fail(ErrorCode::GameFull, "room full");
    if (room->nextActor > MaxActorNumber) return fail(ErrorCode::GameFull, "room out of actor numbers");
    EnterRoom(p, *room, m.requestId);
}

void RoomServer::EnterRoom(Peer& p, Room& room, uint32_t requestId) {
    int32_t actor = room.nextActor++;
    Broadcast(room, msg::PlayerEntered{actor});
    room.members.push_back({actor, p.id});
    if (room.master == 0) room.master = actor;
    p.state = Peer::State::InRoom;
    p.room = &room;
    p.actor = actor;
    Send(p, msg::JoinedRoom{room.Info(), actor, room.master, room.Actors(), requestId});
    // The replay is bounded by the cache limit, not by the outbound queue.
    const auto reliable = Channel::Reliable;
    for (auto& e : room.cache) {
        switch (e.kind) {
            case Room::CacheKind::Instantiate: {
                const Group& g = room.groups.at(e.group);
                Send(p,
                     msg::Instantiated{g.path, g.ids, g.position, g.rotation, g.roomObject, g.owner,
                                       g.creator},
                     reliable, false);
                break;
            }
            case Room::CacheKind::Rpc:
                Send(p, e.rpc, reliable, false);
                break;
            case Room::CacheKind::DestroySceneView:
                Send(p, msg::Destroyed{e.viewId}, reliable, false);
                break;
        }
    }
    MarkListDirty(room.version);
}

void RoomServer::RemoveFromRoom(Peer& p) {
    Room* room = p.room;
    if (!room) return;
    int32_t actor = p.actor;
    p.room = nullptr;
    p.actor = 0;
    if (!p.dead) p.state = Peer::State::Lobby;
    std::erase_if(room->members, [&](const Room::Member& m) { return m.actor == actor; });
    std::string version = room->version;
    if (room->members.empty()) {
        auto& list = rooms_[version];
        std::erase_if(list, [&](const std::unique_ptr<Room>& r) { return r.get() == room; });
        if (list.empty()) rooms_.erase(version);  // one entry per version string would pile up
        MarkListDirty(version);
        return;
    }
    // The leaver's objects stay, without owner; they now follow the master.
    for (auto& [id, g] : room->groups)
        if (g.owner == actor) g.owner = 0;
    Broadcast(*room, msg::PlayerLeft{actor});
    if (room->master == actor) {
        room->master = room->members.front().actor;
        Broadcast(*room, msg::MasterSwitched{room->master});
    }
    MarkListDirty(version);
}

void RoomServer::OnLeave(Peer& p) {
    if (p.state != Peer::State::InRoom) return Refuse(p, "leave outside a room");
    RemoveFromRoom(p);
    Send(p, msg::LeftRoom{});
    SendRoomList(p);
}

void RoomServer::OnSetOpen(Peer& p, msg::SetRoomOpen& m) {
    if (p.state != Peer::State::InRoom) return Refuse(p, "room option outside a room");
    Room& room = *p.room;
    if (room.master != p.actor) return Refuse(p, "room option from a client that is not master");
    if (room.open == m.open) return;
    room.open = m.open;
    Broadcast(room, msg::RoomOpenChanged{m.open});
    MarkListDirty(room.version);
}

bool RoomServer::ViewExists(const Room& room, int32_t viewId) const {
    if (IsSceneViewId(viewId)) return !room.destroyedSceneViews.count(viewId);
    return room.viewToGroup.count(viewId) > 0;
}

int32_t RoomServer::ControllerOf(const Room& room, int32_t viewId) const {
    if (IsSceneViewId(viewId)) return room.master;
    auto it = room.viewToGroup.find(viewId);
    if (it == room.viewToGroup.end()) return 0;
    int32_t owner = room.groups.at(it->second).owner;
    return owner != 0 ? owner : room.master;
}

bool RoomServer::CacheFull(Room& room, Peer& p) {
    if (room.cache.size() < limits_.maxCachedEventsPerRoom) return false;
    Refuse(p, "room cache full (" + std::to_string(limits_.maxCachedEventsPerRoom) + " events)");
    return true;
}

void RoomServer::OnInstantiate(Peer& p, msg::Instantiate& m) {
    if (p.state != Peer::State::InRoom) return Refuse(p, "instantiate outside a room");
    Room& room = *p.room;
    if (!ValidPath(m.path)) return Refuse(p, "instantiate with an invalid path");
    if (m.roomObject && room.master != p.actor)
        return Refuse(p, "room object from a client that is not master");
    if (!Finite(m.position) || !Finite(m.rotation)) return Refuse(p, "instantiate with a non-finite pose");
    if (m.viewIds.empty()) return Refuse(p, "instantiate without view ids");
    int32_t next = room.nextViewId.count(p.actor) ? room.nextViewId[p.actor] : p.actor * ViewIdRange + 1;
    for (int32_t id : m.viewIds) {
        if (ActorOfViewId(id) != p.actor || id % ViewIdRange == 0)
            return Refuse(p, "view id " + std::to_string(id) + " outside the sender's range");
        if (id < next) return Refuse(p, "view id " + std::to_string(id) + " reused or out of order");
        next = id + 1;
    }
    if (CacheFull(room, p)) return;
    Group g;
    g.firstId = m.viewIds.front();
    g.path = m.path;
    g.ids = m.viewIds;
    g.position = m.position;
    g.rotation = m.rotation;
    g.roomObject = m.roomObject;
    g.owner = m.roomObject ? 0 : p.actor;
    g.creator = p.actor;
    auto relay = EncodeRelay(
        p, msg::Instantiated{g.path, g.ids, g.position, g.rotation, g.roomObject, g.owner, g.creator});
    if (!relay) return;
    room.nextViewId[p.actor] = next;
    for (int32_t id : g.ids) room.viewToGroup[id] = g.firstId;
    room.cache.push_back({Room::CacheKind::Instantiate, g.firstId, g.firstId, {}});
    BroadcastEncoded(room, *relay, p.id, Channel::Reliable);
    room.groups[g.firstId] = std::move(g);
}

void RoomServer::OnDestroy(Peer& p, msg::Destroy& m) {
    if (p.state != Peer::State::InRoom) return Refuse(p, "destroy outside a room");
    Room& room = *p.room;
    if (!ViewExists(room, m.viewId)) return Refuse(p, "destroy of unknown view " + std::to_string(m.viewId));
    int32_t controller = ControllerOf(room, m.viewId);
    if (IsSceneViewId(m.viewId)) {
        if (room.master != p.actor)
            return Refuse(p, "destroy of a scene view by a client that is not master");
        std::erase_if(room.cache, [&](const Room::CacheEntry& e) {
            return e.kind == Room::CacheKind::Rpc && e.viewId == m.viewId;
        });
        room.destroyedSceneViews.insert(m.viewId);
        room.cache.push_back({Room::CacheKind::DestroySceneView, 0, m.viewId, {}});
        Broadcast(room, msg::Destroyed{m.viewId}, p.id);
        return;
    }
    if (controller != p.actor && room.master != p.actor)
        return Refuse(p, "destroy of view " + std::to_string(m.viewId) +
                             " by a client that neither owns it "
                             "nor is master");
    int32_t first = room.viewToGroup.at(m.viewId);
    Group& g = room.groups.at(first);
    for (int32_t id : g.ids) room.viewToGroup.erase(id);
    std::erase_if(room.cache, [&](const Room::CacheEntry& e) { return e.group == first; });
    room.groups.erase(first);
    Broadcast(room, msg::Destroyed{first}, p.id);
}

void RoomServer::OnRpc(Peer& p, msg::Rpc& m) {
    if (p.state != Peer::State::InRoom) return Refuse(p, "remote call outside a room");
    Room& room = *p.room;
    if (!ViewExists(room, m.viewId))
        return Refuse(p, "remote call (method id " + std::to_string(m.methodId) + ") to unknown view " +
                             std::to_string(m.viewId));
    msg::RpcEvent e;
    e.viewId = m.viewId;
    e.methodId = m.methodId;
    e.target = m.target;
    e.sender = p.actor;
    e.senderWasMaster = room.master == p.actor;
    e.senderControlled = ControllerOf(room, m.viewId) == p.actor;
    e.args = std::move(m.args);
    if (IsBuffered(m.target) && CacheFull(room, p)) return;
    auto relay = EncodeRelay(p, e);
    if (!relay) return;
    if (IsBuffered(m.target)) {
        int32_t group = IsSceneViewId(m.viewId) ? 0 : room.viewToGroup.at(m.viewId);
        room.cache.push_back({Room::CacheKind::Rpc, group, m.viewId, e});
    }
    switch (m.target) {
        case RemoteTarget::All:
        case RemoteTarget::AllBuffered:
            // The sender ran it before sending; echo only when it says it did not.
            BroadcastEncoded(room, *relay, m.ranLocally ? p.id : 0, Channel::Reliable);
            break;
        case RemoteTarget::Others:
        case RemoteTarget::OthersBuffered:
            BroadcastEncoded(room, *relay, p.id, Channel::Reliable);
            break;
        case RemoteTarget::MasterClient: {
            if (room.master == p.actor && m.ranLocally) break;
            for (auto& member : room.members)
                if (member.actor == room.master)
                    SendEncoded(*peers_.at(member.peer), *relay, Channel::Reliable);
            break;
        }
    }
}

void RoomServer::OnMirror(Peer& p, msg::Mirror& m) {
    if (p.state != Peer::State::InRoom) return Refuse(p, "state mirror outside a room");
    Room& room = *p.room;
    if (!ViewExists(room, m.viewId)) return;  // races with destroy are normal; not worth a log line
    if (ControllerOf(room, m.viewId) != p.actor)
        return Refuse(p, "state mirror of view " + std::to_string(m.viewId) +
                             " from a client that does not "
                             "control it");
    if (!FiniteState(m.state)) return Refuse(p, "state mirror with non-finite values");
    Broadcast(room, msg::MirrorEvent{m.viewId, p.actor, m.sequence, std::move(m.state)}, p.id,
              Channel::Unreliable);
}

void RoomServer::OnMirrorBatch(Peer& p, msg::MirrorBatch& m) {
    if (p.state != Peer::State::InRoom) return Refuse(p, "state mirrors outside a room");
    Room& room = *p.room;
    msg::MirrorBatchEvent relay;
    relay.sender = p.actor;
    relay.mirrors.reserve(m.mirrors.size());
    size_t refused = 0;
    for (msg::Mirror& mirror : m.mirrors) {
        if (!ViewExists(room, mirror.viewId)) continue;  // races with destroy are normal
        if (ControllerOf(room, mirror.viewId) != p.actor || !FiniteState(mirror.state)) {
            ++refused;
            continue;
        }
        relay.mirrors.push_back(std::move(mirror));
    }
    // One line per batch, not per mirror: a batch holds up to MaxMirrorsPerBatch of them.
    if (refused > 0)
        Refuse(p, std::to_string(refused) +
                      " state mirrors of views the sender does not control, or with non-finite values");
    if (relay.mirrors.empty()) return;
    // The relay adds four bytes of stamp to the sender's frame, which the size limit allowed.
    auto bytes = EncodeRelay(p, relay);
    if (!bytes) return;
    BroadcastEncoded(room, *bytes, p.id, Channel::Unreliable);
}

}  // namespace net
