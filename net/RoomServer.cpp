/*
 * Runs the rooms of a relay server without touching a socket: the transport reports connections,
 * frames and backlog, then collects queued frames and the peers to disconnect. A received frame
 * passes size and rate checks, is decoded, and goes to a handler that validates it, updates the
 * room and its cache, and queues one shared encoding for its recipients. A peer the server drops
 * is first only marked dead, so loops over members stay valid while frames are queued; Tick later
 * takes it out of its room. Tick also handles timeouts, held frames and lobby lists, so it must
 * run regularly.
 */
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
// Mirror state is relayed as it came, so one NaN or infinity let through here would reach the
// other members of the room.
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
    // Writes a fixed sixteen hex digits, highest first, so equal tables give equal keys: version
    // "1.0" with table 0x2a becomes "1.0#000000000000002a".
    for (int shift = 60; shift >= 0; shift -= 4) key += digits[(methodTable >> shift) & 0xf];
    return key;
}
// Unlike a room name, a path may hold angle brackets; it must still be non-empty printable ASCII
// of at most MaxPathBytes.
bool ValidPath(const std::string& path) {
    if (path.empty() || path.size() > MaxPathBytes) return false;
    for (unsigned char c : path)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}
// Matches the textual form of the address, including IPv4 loopback written as a mapped IPv6
// address. No parsing is done, so another spelling of the same address counts as remote.
bool IsLoopback(std::string_view address) {
    return address.starts_with("127.") || address == "::1" || address.starts_with("::ffff:127.");
}
// Freezes an encoding behind a shared const pointer, so the cache and many queues can hold the
// same bytes and none of them can change what another will send.
Frame Share(std::vector<uint8_t> bytes) {
    return std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}
}  // namespace

// One instantiated object with its views. It lives in Room::groups under its first view id, from
// OnInstantiate until OnDestroy or the end of the room.
struct RoomServer::Group {
    int32_t firstId = 0;
    std::string path;
    std::vector<int32_t> ids;
    engine::Vector3 position;
    engine::Quaternion rotation;
    bool roomObject = false;
    // Zero means no owner: a room object, or one whose owner has left. ControllerOf then answers
    // with the current master.
    int32_t owner = 0;
    // Stays set after the creator leaves and keeps a reference on that actor number, so the number
    // cannot pass to a joiner while the object exists.
    int32_t creator = 0;
    Frame frame;  // its Instantiated relay, as every joiner gets it
};

// The whole state of one room. The maps refer to each other by id, so groups, viewToGroup, cache,
// shares, replaceable and actorRefs must change together; AddToCache and Uncache do so for the
// cache side.
struct RoomServer::Room {
    enum class CacheKind { Instantiate, Rpc, DestroySceneView };
    struct CacheEntry {
        CacheKind kind;
        int32_t group = 0;  // first id of the object the entry belongs to (0: a scene view)
        int32_t viewId = 0;
        int32_t sender = 0;  // the actor whose share the entry counts for
        size_t bytes = 0;
        Frame frame;  // the relay (an instantiation's is its group's)
        uint16_t methodId = 0;
        // True only for a buffered call sent with replaceBuffered; such an entry is also listed in
        // replaceable.
        bool replace = false;
    };
    struct Member {
        int32_t actor;
        PeerId peer;
    };
    // What one actor has in the cache. The record goes away with its last entry, so a missing one
    // means zero.
    struct Share {
        size_t bytes = 0;
        size_t entries = 0;
    };
    std::string version;
    std::string name;
    std::string creatorAddress;  // counted toward the per-address room bound when not empty
    uint16_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    int32_t nextActor = 1;
    int32_t master = 0;
    std::vector<Member> members;  // ascending actor numbers
    std::map<int32_t, Group> groups;
    std::unordered_map<int32_t, int32_t> viewToGroup;
    // Kept when the creator leaves and when its number is freed. A later holder of the number
    // continues above the ids already used, so an old id never comes to mean a new object in this
    // room.
    std::unordered_map<int32_t, int32_t> nextViewId;  // per creator: the lowest id it may still use
    // Scene views count as existing unless listed here, since nothing registers them. Ids are
    // added and not removed while the room lives.
    std::set<int32_t> destroyedSceneViews;
    // Cached events by acceptance number (the replay order).
    std::map<uint64_t, CacheEntry> cache;
    uint64_t nextCacheKey = 1;
    size_t cachedBytes = 0;
    std::unordered_map<int32_t, Share> shares;
    std::map<std::pair<int32_t, uint16_t>, uint64_t> replaceable;  // (view, method) -> cache key
    // What still refers to each actor number: membership, owned and created objects, cached
    // events. A number whose count drops to zero is free for the next joiner.
    std::unordered_map<int32_t, uint32_t> actorRefs;
    std::set<int32_t> freeActors;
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
    // Takes one reference on an actor number; 0 (no owner) is ignored. Example: actor 2 joins (1)
    // and creates an object, adding one each for creator, owner and cached entry (4). When it
    // leaves, owner and membership are released (2). Destroying the object releases the cached
    // entry and the creator (0), and only then is number 2 free.
    void Hold(int32_t actor) {
        if (actor > 0) ++actorRefs[actor];
    }
    // Each call must match one earlier Hold. One release too many would free a number that is
    // still referred to, and a joiner could then be taken for the actor that had it.
    void Release(int32_t actor) {
        auto it = actorRefs.find(actor);
        if (actor <= 0 || it == actorRefs.end()) return;
        if (--it->second == 0) {
            actorRefs.erase(it);
            freeActors.insert(actor);
        }
    }
    // Checks no limit: the caller asks CacheAllows first, and removes the entry being replaced
    // before adding the new one. Keys only grow, so iterating the map gives the order of
    // acceptance.
    void AddToCache(CacheEntry entry) {
        uint64_t key = nextCacheKey++;
        cachedBytes += entry.bytes;
        auto& share = shares[entry.sender];
        share.bytes += entry.bytes;
        ++share.entries;
        Hold(entry.sender);
        // Must come before the entry is moved into the cache, because it still reads the entry's
        // fields.
        if (entry.replace) replaceable[{entry.viewId, entry.methodId}] = key;
        cache.emplace(key, std::move(entry));
    }
    // Undoes what AddToCache did, using the size stored in the entry so the totals come out exact.
    // An unknown key is ignored.
    void Uncache(uint64_t key) {
        auto it = cache.find(key);
        if (it == cache.end()) return;
        CacheEntry& e = it->second;
        cachedBytes -= e.bytes;
        auto share = shares.find(e.sender);
        if (share != shares.end()) {
            share->second.bytes -= e.bytes;
            if (--share->second.entries == 0) shares.erase(share);
        }
        if (e.replace) {
            // The slot is cleared only while it still points at this entry; a newer call for the
            // same view and method keeps its own.
            auto r = replaceable.find({e.viewId, e.methodId});
            if (r != replaceable.end() && r->second == key) replaceable.erase(r);
        }
        // Copied out because e refers into the cache and is gone after the erase.
        int32_t sender = e.sender;
        cache.erase(it);
        Release(sender);
    }
};

// One connection. The room pointer is valid only while the peer is a member; RemoveFromRoom clears
// it before the room can be deleted.
struct RoomServer::Peer {
    enum class State { AwaitHello, Lobby, InRoom };
    struct Queued {
        Frame frame;
        Channel channel;
        // False for frames outside the outbound budgets (a replay, a final Error); TakeOutgoing
        // must then not subtract them.
        bool counted;
    };
    PeerId id = 0;
    State state = State::AwaitHello;
    std::string version;
    std::string address;  // counted toward the per-address bound when not empty
    Room* room = nullptr;
    int32_t actor = 0;
    double lastHeard = 0;
    int64_t rateWindow = -1;
    uint32_t rateCount = 0;
    uint32_t mirrorCount = 0;
    bool dead = false;  // dropped by the server; removed at the end of the current step
    // Frames from queueHead on are queued; a vector that keeps its capacity, since it fills and
    // empties on every tick.
    std::vector<Queued> queue;
    size_t queueHead = 0;
    size_t QueuedCount() const { return queue.size() - queueHead; }
    // Queued frames that count toward the limits; QueuedCount also includes the uncounted ones, so
    // the two can differ.
    size_t countedFrames = 0;
    size_t reliableBytes = 0;
    size_t unreliableBytes = 0;
    // The transport's latest figures, overwritten by each ReportTransportBacklog. They are added
    // to the queue's own counts when SendEncoded checks a limit.
    size_t transportFrames = 0;
    size_t transportBytes = 0;
    // Reliable frames over the inbound rate, handled in order as the rate allows.
    std::deque<std::pair<std::vector<uint8_t>, Channel>> held;
    size_t heldBytes = 0;

    void ClearQueue() {
        queue.clear();
        queueHead = 0;
        countedFrames = reliableBytes = unreliableBytes = 0;
    }
};

// The encoding of LeaveRoom is kept so Receive can recognize a leave by comparing bytes, before
// any rate check or decoding.
RoomServer::RoomServer(RoomLimits limits, LogFn log)
    : limits_(limits), log_(std::move(log)), leaveFrame_(Encode(msg::LeaveRoom{})) {}
RoomServer::~RoomServer() = default;

void RoomServer::Log(LogLevel level, std::string_view kind, uint64_t key, const std::string& text) {
    log_.Write(level, kind, key, now_, text);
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

// Returns -1 when the room is unknown or no instantiated object holds the view, and 0 for an
// object that has no owner and follows the master.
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

size_t RoomServer::CachedBytes(const std::string& version, const std::string& room) const {
    Room* r = FindRoomMut(version, room);
    return r ? r->cachedBytes : 0;
}

// Counts version strings that have rooms or a list update pending. A version in both maps counts
// once, hence the set.
size_t RoomServer::LobbyCount() const {
    std::set<std::string> versions;
    for (auto& [v, list] : rooms_) versions.insert(v);
    for (auto& [v, dirty] : listDirty_) versions.insert(v);
    return versions.size();
}

size_t RoomServer::QueuedFrames(PeerId peer) const {
    auto it = peers_.find(peer);
    return it == peers_.end() ? 0 : it->second->QueuedCount();
}

// Covers counted frames only; a replay waiting in the queue shows up in QueuedFrames but not here.
size_t RoomServer::QueuedBytes(PeerId peer) const {
    auto it = peers_.find(peer);
    return it == peers_.end() ? 0 : it->second->reliableBytes + it->second->unreliableBytes;
}

size_t RoomServer::HeldInboundFrames(PeerId peer) const {
    auto it = peers_.find(peer);
    return it == peers_.end() ? 0 : it->second->held.size();
}

int32_t RoomServer::ActorOf(PeerId peer) const {
    auto it = peers_.find(peer);
    return it == peers_.end() ? 0 : it->second->actor;
}

// Decides whether an address is counted at all. Peers that are not counted keep an empty
// Peer::address, which the later code takes to mean no bound applies.
bool RoomServer::LimitsAddress(const std::string& address) const {
    return !address.empty() && (limits_.limitLoopback || !IsLoopback(address));
}

// --- transport side ----------------------------------------------------------------------------

void RoomServer::PeerConnected(PeerId peer, double now, std::string_view address) {
    now_ = now;
    if (peers_.count(peer)) {
        Log(LogLevel::Warning, "connected twice", peer,
            "room: peer " + std::to_string(peer) + " connected twice; ignored");
        return;
    }
    auto p = std::make_unique<Peer>();
    p->id = peer;
    p->lastHeard = now;
    // The reference stays good after the move below, because only the pointer moves and not the
    // Peer it owns.
    Peer& added = *p;
    peers_[peer] = std::move(p);
    std::string addr(address);
    if (!LimitsAddress(addr)) return;
    size_t& count = peersByAddress_[addr];
    if (count >= limits_.maxPeersPerAddress) {
        // The lookup above created the entry, and it can be zero here only when the bound itself
        // is 0; removing it keeps refused addresses from piling up.
        if (count == 0) peersByAddress_.erase(addr);
        ++stats_.addressRefusals;
        Log(LogLevel::Warning, "connections over the address bound", std::hash<std::string>{}(addr),
            "room: peer " + std::to_string(peer) + " refused: " + std::to_string(limits_.maxPeersPerAddress) +
                " connections from " + addr + " already");
        // The peer is refused before its address is stored, so Forget will not later subtract a
        // connection that was never counted. It stays in peers_ as dead, which lets the Error
        // still go out.
        Drop(peer, ErrorCode::ServerFull, "too many connections from this address");
        return;
    }
    ++count;
    added.address = std::move(addr);
}

// Gives back the peer's place in the address count. Clearing the address makes a second call do
// nothing.
void RoomServer::Forget(Peer& p) {
    if (p.address.empty()) return;
    auto it = peersByAddress_.find(p.address);
    if (it != peersByAddress_.end() && --it->second == 0) peersByAddress_.erase(it);
    p.address.clear();
}

void RoomServer::PeerDisconnected(PeerId peer) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    // Marked dead first so RemoveFromRoom does not put it back in the lobby. Nothing is added to
    // disconnects_, since the transport already knows.
    it->second->dead = true;
    RemoveFromRoom(*it->second);
    Forget(*it->second);
    peers_.erase(peer);
}

void RoomServer::Receive(PeerId peer, std::span<const uint8_t> frame, Channel channel, double now) {
    now_ = now;
    auto it = peers_.find(peer);
    if (it == peers_.end() || it->second->dead) return;
    Peer& p = *it->second;
    // Set before any check, so an oversize, malformed or held frame also proves the peer alive.
    p.lastHeard = now;
    ++stats_.framesReceived;
    if (frame.size() > limits_.maxFrameBytes) {
        ++stats_.oversizeFrames;
        Log(LogLevel::Warning, "oversize frame", peer,
            "room: peer " + std::to_string(peer) + " sent a frame of " + std::to_string(frame.size()) +
                " bytes (limit " + std::to_string(limits_.maxFrameBytes) + "); dropped");
        return;
    }
    // Only an exact LeaveRoom encoding from a room member takes this path; elsewhere a leave is
    // rated like any other frame.
    bool leaving = p.state == Peer::State::InRoom && std::ranges::equal(frame, leaveFrame_);
    if (leaving) {
        // What was held before the leave is handled first, whatever the rate, then the leave.
        ProcessHeld(p, true);
        // Handling the held frames may have dropped the peer, in which case the leave no longer
        // matters.
        if (!p.dead) Process(p, frame, channel);
        return;
    }
    if (channel == Channel::Unreliable) {
        // Charged once per frame, so a MirrorBatch costs as much as a single Mirror.
        if (!RateAllows(p, now, true)) {
            ++stats_.rateLimitedFrames;
            Log(LogLevel::Warning, "mirror rate", peer,
                "room: peer " + std::to_string(peer) + " over the inbound mirror rate; mirrors dropped");
            return;
        }
        Process(p, frame, channel);
        return;
    }
    if (!p.held.empty()) ProcessHeld(p, false);
    if (p.dead) return;
    // A frame may pass directly only when nothing is held, or it would overtake older ones. The
    // held test comes first so a frame that has to queue does not use up a place in the window.
    if (p.held.empty() && RateAllows(p, now, false)) {
        Process(p, frame, channel);
        return;
    }
    // Over the rate: held in order behind what is held already; the peer is slowed, not cut.
    ++stats_.rateLimitedFrames;
    // The total may equal the limit. With the default of 262144 bytes and 262000 held, a frame of
    // 144 is kept and one of 145 disconnects the peer.
    if (p.heldBytes + frame.size() > limits_.maxHeldInboundBytes) {
        ++stats_.heldInboundDisconnects;
        Log(LogLevel::Warning, "held inbound overflow", peer,
            "room: peer " + std::to_string(peer) + " kept sending over its inbound rate (" +
                std::to_string(limits_.maxHeldInboundBytes) + " bytes held); disconnected");
        Drop(peer, ErrorCode::PolicyViolation, "inbound rate exceeded");
        return;
    }
    Log(LogLevel::Warning, "inbound rate", peer,
        "room: peer " + std::to_string(peer) + " over the inbound rate; its frames are held");
    p.held.emplace_back(std::vector<uint8_t>(frame.begin(), frame.end()), channel);
    p.heldBytes += frame.size();
}

// Handles held frames oldest first until none are left, the rate refuses one, or the peer is
// dropped. With ignoreRate the frames are not charged to the window either.
void RoomServer::ProcessHeld(Peer& p, bool ignoreRate) {
    while (!p.held.empty() && !p.dead) {
        if (!ignoreRate && !RateAllows(p, now_, false)) return;
        // The frame is taken out and its bytes subtracted before Process runs, because handling it
        // can end in Drop, which clears the queue and zeroes heldBytes.
        auto [bytes, channel] = std::move(p.held.front());
        p.held.pop_front();
        p.heldBytes -= bytes.size();
        Process(p, bytes, channel);
    }
}

void RoomServer::Process(Peer& p, std::span<const uint8_t> frame, Channel channel) {
    DecodeResult d = Decode(frame, limits_.maxFrameBytes);
    if (!d.ok()) {
        ++stats_.malformedFrames;
        Log(LogLevel::Warning, "malformed frame", p.id,
            "room: malformed frame from peer " + std::to_string(p.id) + ": " + d.error);
        // Compares the error text, so the wording must stay equal to what Decode produces. After
        // the hello, a malformed frame is counted and ignored but does not end the connection.
        if (p.state == Peer::State::AwaitHello && d.error == "protocol version mismatch")
            Drop(p.id, ErrorCode::ProtocolMismatch, "protocol version mismatch");
        return;
    }
    Handle(p, *d.message, channel);
}

// Answers whether a frame fits the current second and, if so, charges it. Windows are whole
// seconds, not a sliding span: at 12.9 the window is 12 and at 13.0 it is 13, so a peer can use
// one full allowance just before the boundary and another just after.
bool RoomServer::RateAllows(Peer& p, double now, bool mirror) {
    int64_t window = static_cast<int64_t>(std::floor(now));
    if (p.rateWindow != window) {
        p.rateWindow = window;
        p.rateCount = 0;
        p.mirrorCount = 0;
    }
    if (mirror) {
        if (p.mirrorCount >= limits_.inboundMirrorsPerSecond) return false;
        ++p.mirrorCount;
        NotePeerRate(p);
        return true;
    }
    // The room's window is renewed by the first reliable frame of the new second from whichever
    // member sends it.
    Room* room = p.room;
    if (room && room->rateWindow != window) {
        room->rateWindow = window;
        room->rateCount = 0;
    }
    // Both limits are tested before either count is raised, so a refused frame uses no place in
    // the peer's or the room's allowance.
    bool peerOver = p.rateCount >= limits_.inboundFramesPerSecond;
    bool roomOver = room && room->rateCount >= limits_.roomInboundFramesPerSecond;
    if (peerOver || roomOver) return false;
    ++p.rateCount;
    if (room) ++room->rateCount;
    NotePeerRate(p);
    return true;
}

void RoomServer::NotePeerRate(const Peer& p) {
    // Adds reliable frames and mirrors of the current window, widened to 64 bits so the sum cannot
    // wrap.
    stats_.peakPeerFramesPerSecond =
        std::max<uint64_t>(stats_.peakPeerFramesPerSecond, uint64_t{p.rateCount} + p.mirrorCount);
}

// One server step. The order matters: timeouts mark peers dead, held requests run next, then dead
// peers leave their rooms, and lobby lists go out last so they show the result of all that.
void RoomServer::Tick(double now) {
    now_ = now;
    for (auto& [id, p] : peers_) {
        if (!p->dead && now - p->lastHeard > limits_.livenessTimeoutSeconds) {
            ++stats_.timeoutDisconnects;
            Log(LogLevel::Info, "timeout", id, "room: peer " + std::to_string(id) + " timed out");
            p->dead = true;
            // A silent peer gets no Error, and with its queue empty it leaves no farewell behind.
            p->ClearQueue();
            disconnects_.push_back(id);
        }
    }
    // Held requests whose window has come (a peer that went quiet still gets them handled).
    for (auto& [id, p] : peers_)
        if (!p->dead && !p->held.empty()) ProcessHeld(*p, false);
    // Remove dropped peers; leaving can drop more, so loop until stable.
    for (bool again = true; again;) {
        again = false;
        for (auto it = peers_.begin(); it != peers_.end(); ++it) {
            if (it->second->dead) {
                std::unique_ptr<Peer> gone = std::move(it->second);
                // Erased from the map before RemoveFromRoom so the departure messages cannot reach
                // it; gone keeps the object alive until the end of this block. The search then
                // starts again, since those messages may have overflowed a peer already passed.
                peers_.erase(it);
                // What was queued before the drop (an Error saying why) still goes out.
                if (gone->QueuedCount() > 0) {
                    auto& farewell = farewell_[gone->id];
                    for (size_t i = gone->queueHead; i < gone->queue.size(); ++i)
                        farewell.push_back(OutFrame{gone->queue[i].frame, gone->queue[i].channel});
                }
                RemoveFromRoom(*gone);
                Forget(*gone);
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
    log_.Flush(now);
}

// Moves queued frames to the transport, oldest first, up to maxBytes. For a peer already removed
// it hands over the farewell frames once, without regard to maxBytes.
void RoomServer::TakeOutgoing(PeerId peer, std::vector<OutFrame>& out, size_t maxBytes) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) {
        auto f = farewell_.find(peer);
        if (f == farewell_.end()) return;
        for (auto& frame : f->second) out.push_back(std::move(frame));
        farewell_.erase(f);
        return;
    }
    Peer& p = *it->second;
    size_t taken = 0;
    while (p.queueHead < p.queue.size() && maxBytes > 0) {
        Peer::Queued& q = p.queue[p.queueHead];
        size_t size = q.frame->size();
        // The first frame goes out even if it alone exceeds maxBytes, otherwise a large frame
        // would block the queue for good. With maxBytes 1000 and frames of 600 and 500, only the
        // first is taken.
        if (taken > 0 && taken + size > maxBytes) break;
        taken += size;
        if (q.counted) {
            --p.countedFrames;
            (q.channel == Channel::Reliable ? p.reliableBytes : p.unreliableBytes) -= size;
        }
        out.push_back(OutFrame{std::move(q.frame), q.channel});
        ++p.queueHead;
    }
    if (p.queueHead == p.queue.size()) {
        p.queue.clear();
        p.queueHead = 0;
    } else if (p.queueHead > 1024 && p.queueHead * 2 > p.queue.size()) {
        p.queue.erase(p.queue.begin(), p.queue.begin() + static_cast<std::ptrdiff_t>(p.queueHead));
        p.queueHead = 0;
    }
}

void RoomServer::ReportTransportBacklog(PeerId peer, size_t frames, size_t bytes) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    it->second->transportFrames = frames;
    it->second->transportBytes = bytes;
}

// Hands over each recorded id once; the list is empty afterwards.
std::vector<PeerId> RoomServer::TakeDisconnects() {
    std::vector<PeerId> out;
    out.swap(disconnects_);
    return out;
}

// --- sending -----------------------------------------------------------------------------------

void RoomServer::Overflow(Peer& p, const std::string& why) {
    ++stats_.overflowDisconnects;
    Log(LogLevel::Warning, "outbound overflow", p.id,
        "room: outbound backlog of peer " + std::to_string(p.id) + " " + why + "; disconnected");
    p.dead = true;
    p.ClearQueue();
    disconnects_.push_back(p.id);
}

void RoomServer::SendEncoded(Peer& p, const Frame& frame, Channel channel, bool counted) {
    if (p.dead) return;
    // Uncounted frames skip the limits and leave the totals alone, yet take their place in the
    // same queue, so order is kept.
    if (!counted) {
        p.queue.push_back({frame, channel, false});
        return;
    }
    const size_t size = frame->size();
    const size_t frames = p.countedFrames + p.transportFrames;
    if (channel == Channel::Unreliable) {
        // At the frame limit there is no room for one more, hence >=; the byte tests include the
        // new frame and so use >.
        if (frames >= limits_.maxOutboundFrames ||
            p.unreliableBytes + size > limits_.maxOutboundUnreliableBytes) {
            ++stats_.droppedUnreliable;
            Log(LogLevel::Info, "unreliable dropped", p.id,
                "room: peer " + std::to_string(p.id) + " is behind; state mirrors to it dropped");
            return;
        }
        p.unreliableBytes += size;
    } else {
        if (frames >= limits_.maxOutboundFrames)
            return Overflow(p, "over " + std::to_string(limits_.maxOutboundFrames) + " frames");
        if (p.reliableBytes + p.transportBytes + size > limits_.maxOutboundBytes)
            return Overflow(p, "over " + std::to_string(limits_.maxOutboundBytes) + " bytes");
        // Raised only after both tests passed; TakeOutgoing subtracts the same size when the frame
        // leaves.
        p.reliableBytes += size;
    }
    ++p.countedFrames;
    p.queue.push_back({frame, channel, true});
}

// Encodes for one recipient. A message that cannot be encoded or is too large is logged and not
// sent, and the caller is not told.
void RoomServer::Send(Peer& p, const Message& m, Channel channel, bool counted) {
    std::string error;
    auto bytes = EncodeChecked(m, &error);
    if (!bytes || bytes->size() > limits_.maxFrameBytes) {
        Log(LogLevel::Error, "cannot send", p.id,
            "room: cannot send " + std::string(MessageName(m)) + " to peer " + std::to_string(p.id) + ": " +
                (bytes ? "frame too large" : error));
        return;
    }
    SendEncoded(p, Share(std::move(*bytes)), channel, counted);
}

void RoomServer::Broadcast(Room& room, const Message& m, PeerId except, Channel channel) {
    auto bytes = EncodeChecked(m);
    if (!bytes || bytes->size() > limits_.maxFrameBytes) {
        Log(LogLevel::Error, "cannot broadcast", 0, "room: cannot broadcast " + std::string(MessageName(m)));
        return;
    }
    BroadcastEncoded(room, Share(std::move(*bytes)), except, channel);
}

// Queues the one encoding for the members except the given peer. SendEncoded may mark a member
// dead but does not change the member list, so the loop stays valid.
void RoomServer::BroadcastEncoded(Room& room, const Frame& frame, PeerId except, Channel channel) {
    for (auto& member : room.members) {
        if (member.peer == except) continue;
        auto it = peers_.find(member.peer);
        if (it != peers_.end()) SendEncoded(*it->second, frame, channel);
    }
}

// Encodes something a client asked to have relayed. On failure the sender's request is refused and
// null returned, so callers do this before changing any room state.
Frame RoomServer::EncodeRelay(Peer& p, const Message& m) {
    std::string error;
    auto bytes = EncodeChecked(m, &error);
    if (bytes && bytes->size() > limits_.maxFrameBytes) {
        error = "relayed frame of " + std::to_string(bytes->size()) + " bytes over the limit of " +
                std::to_string(limits_.maxFrameBytes);
        bytes.reset();
    }
    if (!bytes) {
        Refuse(p, std::string(MessageName(m)) + " cannot be relayed: " + error);
        return nullptr;
    }
    return Share(std::move(*bytes));
}

void RoomServer::Drop(PeerId peer, ErrorCode code, const std::string& why) {
    auto it = peers_.find(peer);
    if (it == peers_.end() || it->second->dead) return;
    Peer& p = *it->second;
    // The Error goes out even when the queue is full: it is the peer's last frame.
    Send(p, msg::Error{code, why}, Channel::Reliable, false);
    p.dead = true;
    p.held.clear();
    p.heldBytes = 0;
    disconnects_.push_back(peer);
    // The queued Error stays so the transport can deliver it before closing.
}

// Counts and logs a rejected request. The peer stays connected and is told nothing here; handlers
// that owe it an answer send one themselves.
void RoomServer::Refuse(Peer& p, const std::string& why) {
    ++stats_.refusedRequests;
    Log(LogLevel::Warning, "refused", p.id,
        "room: refused from peer " + std::to_string(p.id) +
            (p.actor ? " (actor " + std::to_string(p.actor) + ")" : std::string()) + ": " + why);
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
            // A name of 10 characters counts as 18 bytes. With the default frame limit the budget
            // is 16380, so 910 such rooms would fit if MaxListedRooms allows that many.
            size_t size = 2 + r->name.size() + 6;
            if (used + size > budget || list.rooms.size() >= MaxListedRooms) break;
            used += size;
            list.rooms.push_back(r->Info());
        }
    }
    Send(p, list);
}

// Only sets a flag; Tick sends a single list however many changes a lobby saw in between.
void RoomServer::MarkListDirty(const std::string& version) {
    listDirty_[version] = true;
}

// --- requests ----------------------------------------------------------------------------------

void RoomServer::Handle(Peer& p, Message& m, Channel channel) {
    // Answered both in the lobby and in a room, and on either channel, since it comes before the
    // channel check.
    if (auto* ping = std::get_if<msg::Ping>(&m)) {
        if (p.state == Peer::State::AwaitHello) return Refuse(p, "ping before hello");
        Send(p, msg::Pong{ping->clientTime, now_});
        return;
    }
    if (p.state == Peer::State::AwaitHello) {
        // Accepted only in this state; a second Hello falls through to the unexpected messages
        // below.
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
    // Tells the client the frame limit, clamped because the field has 32 bits while the setting is
    // a size_t.
    Send(p, msg::Welcome{static_cast<uint32_t>(std::min<size_t>(limits_.maxFrameBytes, UINT32_MAX))});
    SendRoomList(p);
}

// Creates a room and enters its creator as first member. Each failure is answered with the
// client's requestId and leaves the peer in the lobby.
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
    if (!p.address.empty()) {
        auto it = roomsByAddress_.find(p.address);
        if (it != roomsByAddress_.end() && it->second >= limits_.maxRoomsPerAddress) {
            ++stats_.addressRefusals;
            return fail(ErrorCode::ServerFull, "too many rooms from this address");
        }
        // Counted only after the last check that can fail. The room remembers the address, so the
        // count is returned when the room closes, even if its creator left long before.
        ++roomsByAddress_[p.address];
    }
    auto room = std::make_unique<Room>();
    room->version = p.version;
    room->name = m.name;
    room->creatorAddress = p.address;
    room->maxPlayers = maxPlayers;
    room->open = m.open;
    room->visible = m.visible;
    Room& r = *room;
    rooms_[p.version].push_back(std::move(room));
    EnterRoom(p, r, m.requestId);
}

// Hands out the lowest freed number, or else the next new one. Returns 0 when none is left; OnJoin
// tests for that beforehand, and a new room starts at 1.
int32_t RoomServer::NextActor(Room& room) {
    if (!room.freeActors.empty()) {
        int32_t actor = *room.freeActors.begin();
        room.freeActors.erase(room.freeActors.begin());
        ++stats_.reusedActors;
        return actor;
    }
    if (room.nextActor > MaxActorNumber) return 0;
    return room.nextActor++;
}

void RoomServer::OnJoin(Peer& p, msg::JoinRoom& m) {
    // A failed join is logged as information and not counted as a refused request, unlike a failed
    // create.
    auto fail = [&](ErrorCode code, const std::string& why) {
        Log(LogLevel::Info, "join failed", p.id,
            "room: join \"" + m.name + "\" by peer " + std::to_string(p.id) + " failed: " + why);
        Send(p, msg::JoinFailed{code, why, m.requestId});
    };
    if (p.state != Peer::State::Lobby) return fail(ErrorCode::InvalidOperation, "already in a room");
    Room* room = FindRoomMut(p.version, m.name);
    if (!room) return fail(ErrorCode::GameDoesNotExist, "no such room");
    if (!room->open) return fail(ErrorCode::GameClosed, "room closed");
    if (room->members.size() >= room->maxPlayers) return fail(ErrorCode::GameFull, "room full");
    if (room->freeActors.empty() && room->nextActor > MaxActorNumber)
        return fail(ErrorCode::GameFull, "room out of actor numbers");
    EnterRoom(p, *room, m.requestId);
}

void RoomServer::EnterRoom(Peer& p, Room& room, uint32_t requestId) {
    int32_t actor = NextActor(room);
    room.Hold(actor);
    // Sent before the joiner is added, so only the others hear of it; the joiner learns the
    // members from JoinedRoom.
    Broadcast(room, msg::PlayerEntered{actor});
    // A reused number can be lower than existing ones: joining as 2 between 1 and 3 must give 1,
    // 2, 3. RemoveFromRoom relies on this order when it picks the next master.
    auto at = std::lower_bound(room.members.begin(), room.members.end(), actor,
                               [](const Room::Member& m, int32_t a) { return m.actor < a; });
    room.members.insert(at, {actor, p.id});
    if (room.master == 0) room.master = actor;
    p.state = Peer::State::InRoom;
    p.room = &room;
    p.actor = actor;
    auto next = room.nextViewId.find(actor);
    // Queued ahead of the replay and of later events, so the client knows its actor number before
    // it sees any object. A next view id of 0 means the number has created nothing in this room
    // yet.
    Send(p, msg::JoinedRoom{room.Info(), actor, room.master, room.Actors(), requestId,
                            next == room.nextViewId.end() ? 0 : next->second});
    // The replay shares the cache's frames; it is bounded by the cache, not by the queue.
    const auto reliable = Channel::Reliable;
    for (auto& [key, e] : room.cache) {
        // An instantiation is read from its group, since that frame is encoded again when the
        // owner leaves. The group is sure to exist because OnDestroy removes it together with its
        // cached entry.
        const Frame& frame = e.kind == Room::CacheKind::Instantiate ? room.groups.at(e.group).frame : e.frame;
        SendEncoded(p, frame, reliable, false);
    }
    MarkListDirty(room.version);
}

// Takes a peer out of its room, whether it left or was lost, and does nothing outside one. The
// last member takes the room with it, cache included; otherwise the others hear PlayerLeft and, if
// needed, MasterSwitched.
void RoomServer::RemoveFromRoom(Peer& p) {
    Room* room = p.room;
    if (!room) return;
    int32_t actor = p.actor;
    p.room = nullptr;
    p.actor = 0;
    if (!p.dead) p.state = Peer::State::Lobby;
    std::erase_if(room->members, [&](const Room::Member& m) { return m.actor == actor; });
    // Copied because erasing an empty room below destroys its own string.
    std::string version = room->version;
    if (room->members.empty()) {
        if (!room->creatorAddress.empty()) {
            auto it = roomsByAddress_.find(room->creatorAddress);
            if (it != roomsByAddress_.end() && --it->second == 0) roomsByAddress_.erase(it);
        }
        auto& list = rooms_[version];
        std::erase_if(list, [&](const std::unique_ptr<Room>& r) { return r.get() == room; });
        if (list.empty()) rooms_.erase(version);  // one entry per version string would pile up
        MarkListDirty(version);
        return;
    }
    // The leaver's objects stay, without owner; they now follow the master. Their cached
    // creation is encoded again with the new owner, once for every later joiner.
    for (auto& [id, g] : room->groups) {
        if (g.owner != actor) continue;
        g.owner = 0;
        g.frame = EncodeInstantiated(g);
        // Gives back the reference held as owner. The creator's reference and those of cached
        // entries remain, so the number may stay taken after the leave.
        room->Release(actor);
    }
    room->Release(actor);
    Broadcast(*room, msg::PlayerLeft{actor});
    if (room->master == actor) {
        // Members are sorted, so the lowest actor number takes over: if 1 leaves a room of 1, 2
        // and 5, the master becomes 2.
        room->master = room->members.front().actor;
        Broadcast(*room, msg::MasterSwitched{room->master});
    }
    MarkListDirty(version);
}

void RoomServer::OnLeave(Peer& p) {
    if (p.state != Peer::State::InRoom) return Refuse(p, "leave outside a room");
    // Done before LeftRoom is queued, so the leaver gets no PlayerLeft about itself and is back in
    // the lobby when its list is sent.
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

// A scene id is accepted unless it was destroyed; other ids must belong to an instantiated object.
bool RoomServer::ViewExists(const Room& room, int32_t viewId) const {
    if (IsSceneViewId(viewId)) return !room.destroyedSceneViews.count(viewId);
    return room.viewToGroup.count(viewId) > 0;
}

// Names the actor allowed to drive a view: the owner, or the master for scene views and objects
// without one. Unknown views give 0, which no member has as its number.
int32_t RoomServer::ControllerOf(const Room& room, int32_t viewId) const {
    if (IsSceneViewId(viewId)) return room.master;
    auto it = room.viewToGroup.find(viewId);
    if (it == room.viewToGroup.end()) return 0;
    int32_t owner = room.groups.at(it->second).owner;
    return owner != 0 ? owner : room.master;
}

Frame RoomServer::EncodeInstantiated(const Group& g) const {
    return Share(
        Encode(msg::Instantiated{g.path, g.ids, g.position, g.rotation, g.roomObject, g.owner, g.creator}));
}

// Tests whether new bytes fit after what the request would free, and refuses the request if not.
// Changes nothing in the cache. A replacement skips the event count, as it removes at least one
// entry before adding one.
bool RoomServer::CacheAllows(Room& room, Peer& p, int32_t sender, size_t bytes, bool replacing,
                             size_t freedRoom, size_t freedSender) {
    auto share = room.shares.find(sender);
    size_t senderBytes = share == room.shares.end() ? 0 : share->second.bytes;
    std::string why;
    if (!replacing && room.cache.size() >= limits_.maxCachedEventsPerRoom)
        why = "room cache full (" + std::to_string(limits_.maxCachedEventsPerRoom) + " events)";
    // The master keeps one share of headroom above the room's bound, so members that fill the
    // room between them cannot stop the plane, bots and loot it creates.
    else if (room.cachedBytes - freedRoom + bytes >
             limits_.maxCachedBytesPerRoom + (sender == room.master ? limits_.maxCachedBytesPerSender : 0))
        why = "room cache full (" + std::to_string(limits_.maxCachedBytesPerRoom) + " bytes)";
    else if (senderBytes - freedSender + bytes > limits_.maxCachedBytesPerSender)
        why = "actor " + std::to_string(sender) + "'s share of the room cache full (" +
              std::to_string(limits_.maxCachedBytesPerSender) + " bytes)";
    if (why.empty()) return true;
    ++stats_.cacheRefusals;
    Refuse(p, why);
    return false;
}

void RoomServer::OnInstantiate(Peer& p, msg::Instantiate& m) {
    if (p.state != Peer::State::InRoom) return Refuse(p, "instantiate outside a room");
    Room& room = *p.room;
    if (!ValidPath(m.path)) return Refuse(p, "instantiate with an invalid path");
    if (m.roomObject && room.master != p.actor)
        return Refuse(p, "room object from a client that is not master");
    if (!Finite(m.position) || !Finite(m.rotation)) return Refuse(p, "instantiate with a non-finite pose");
    if (m.viewIds.empty()) return Refuse(p, "instantiate without view ids");
    // An actor's first id is its number times ViewIdRange plus 1. Gaps are allowed but going back
    // is not: after ids 1 and 3 of the range, next is 4 and id 2 can no longer be used.
    int32_t next = room.nextViewId.count(p.actor) ? room.nextViewId[p.actor] : p.actor * ViewIdRange + 1;
    for (int32_t id : m.viewIds) {
        if (ActorOfViewId(id) != p.actor || id % ViewIdRange == 0)
            return Refuse(p, "view id " + std::to_string(id) + " outside the sender's range");
        if (id < next) return Refuse(p, "view id " + std::to_string(id) + " reused or out of order");
        next = id + 1;
    }
    Group g;
    g.firstId = m.viewIds.front();
    g.path = m.path;
    g.ids = m.viewIds;
    g.position = m.position;
    g.rotation = m.rotation;
    g.roomObject = m.roomObject;
    g.owner = m.roomObject ? 0 : p.actor;
    g.creator = p.actor;
    g.frame = EncodeRelay(
        p, msg::Instantiated{g.path, g.ids, g.position, g.rotation, g.roomObject, g.owner, g.creator});
    if (!g.frame) return;
    // The last check that can refuse. Nothing in the room has changed so far, so a refused request
    // uses up no view ids.
    if (!CacheAllows(room, p, p.actor, g.frame->size())) return;
    room.nextViewId[p.actor] = next;
    for (int32_t id : g.ids) room.viewToGroup[id] = g.firstId;
    // Two references for an owned object, as creator and as owner; for a room object the second
    // call gets 0 and does nothing.
    room.Hold(g.creator);
    room.Hold(g.owner);
    // The entry's own frame stays empty; EnterRoom takes the one in the group.
    Room::CacheEntry entry{
        Room::CacheKind::Instantiate, g.firstId, g.firstId, p.actor, g.frame->size(), {}, {}, false};
    room.AddToCache(std::move(entry));
    BroadcastEncoded(room, g.frame, p.id, Channel::Reliable);
    // Comes last because the move empties g, whose ids and frame the lines above still use.
    room.groups[g.firstId] = std::move(g);
}

void RoomServer::OnDestroy(Peer& p, msg::Destroy& m) {
    if (p.state != Peer::State::InRoom) return Refuse(p, "destroy outside a room");
    Room& room = *p.room;
    if (!ViewExists(room, m.viewId)) return Refuse(p, "destroy of unknown view " + std::to_string(m.viewId));
    int32_t controller = ControllerOf(room, m.viewId);
    std::vector<uint64_t> drop;
    if (IsSceneViewId(m.viewId)) {
        if (room.master != p.actor)
            return Refuse(p, "destroy of a scene view by a client that is not master");
        Frame relay = Share(Encode(msg::Destroyed{m.viewId}));
        size_t freedRoom = 0, freedSender = 0;
        // Buffered calls to the view lose their purpose with it. They are only collected here,
        // since the cache may still refuse the request, and erasing inside the loop would break
        // the iteration.
        for (auto& [key, e] : room.cache)
            if (e.kind == Room::CacheKind::Rpc && e.viewId == m.viewId) {
                drop.push_back(key);
                freedRoom += e.bytes;
                if (e.sender == p.actor) freedSender += e.bytes;
            }
        // Joiners must learn of the destroy, so it needs a place in the cache like any event.
        if (!CacheAllows(room, p, p.actor, relay->size(), !drop.empty(), freedRoom, freedSender)) return;
        for (uint64_t key : drop) room.Uncache(key);
        room.destroyedSceneViews.insert(m.viewId);
        // Group 0 keeps this entry apart from instantiated objects. It is not removed while the
        // room lives, so its sender's actor number stays taken that long.
        room.AddToCache(Room::CacheEntry{
            Room::CacheKind::DestroySceneView, 0, m.viewId, p.actor, relay->size(), relay, {}, false});
        BroadcastEncoded(room, relay, p.id, Channel::Reliable);
        return;
    }
    // An object may be destroyed by its owner or by the master, whoever created it.
    if (controller != p.actor && room.master != p.actor)
        return Refuse(p, "destroy of view " + std::to_string(m.viewId) +
                             " by a client that neither owns it "
                             "nor is master");
    // Any view of an object stands for the whole: all its ids go, and the others are told the
    // first one.
    int32_t first = room.viewToGroup.at(m.viewId);
    Group& g = room.groups.at(first);
    for (int32_t id : g.ids) room.viewToGroup.erase(id);
    for (auto& [key, e] : room.cache)
        if (e.group == first) drop.push_back(key);
    for (uint64_t key : drop) room.Uncache(key);
    room.Release(g.creator);
    room.Release(g.owner);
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
    // Sender, master and control flags are filled in from the server's own state, not from the
    // message.
    e.sender = p.actor;
    e.senderWasMaster = room.master == p.actor;
    e.senderControlled = ControllerOf(room, m.viewId) == p.actor;
    e.args = std::move(m.args);
    // Encoded once for both the cache and the recipients, and before the cache is touched, so a
    // call that cannot be relayed replaces nothing.
    Frame relay = EncodeRelay(p, e);
    if (!relay) return;
    if (IsBuffered(m.target)) {
        if (e.senderWasMaster || e.senderControlled) {
            const Room::CacheEntry* replaced = nullptr;
            uint64_t replacedKey = 0;
            if (m.replaceBuffered) {
                // Looked up by view and method and not by sender, so the master can replace an
                // owner's call and the other way round.
                auto r = room.replaceable.find({e.viewId, e.methodId});
                if (r != room.replaceable.end()) {
                    replacedKey = r->second;
                    replaced = &room.cache.at(replacedKey);
                }
            }
            size_t freedRoom = replaced ? replaced->bytes : 0;
            // Bytes freed count for the sender only if the old call was its own. If actor 1
            // replaces 300 bytes of actor 2 with 200, the room shrinks by 100, while actor 1's
            // share grows by 200.
            size_t freedSender = replaced && replaced->sender == p.actor ? replaced->bytes : 0;
            if (!CacheAllows(room, p, p.actor, relay->size(), replaced != nullptr, freedRoom, freedSender))
                return;
            if (replaced) {
                // Invalidates replaced, so its sizes were read above. The new call gets a new key
                // and moves to the end of the replay: replacing key 5 when 9 is next puts it after
                // 6, 7 and 8.
                room.Uncache(replacedKey);
                ++stats_.replacedCachedCalls;
            }
            int32_t group = IsSceneViewId(m.viewId) ? 0 : room.viewToGroup.at(m.viewId);
            room.AddToCache(Room::CacheEntry{Room::CacheKind::Rpc, group, e.viewId, p.actor, relay->size(),
                                             relay, m.replaceBuffered ? e.methodId : uint16_t{0},
                                             m.replaceBuffered});
        } else {
            // A buffered call from a member that is neither master nor controller still reaches
            // those present, but joiners will not get it.
            ++stats_.uncachedBufferedCalls;
        }
    }
    switch (m.target) {
        // A target id of 0 excludes nobody, which relies on the transport not using 0 as a peer
        // id.
        case RemoteTarget::All:
        case RemoteTarget::AllBuffered:
            // The sender ran it before sending; echo only when it says it did not.
            BroadcastEncoded(room, relay, m.ranLocally ? p.id : 0, Channel::Reliable);
            break;
        case RemoteTarget::Others:
        case RemoteTarget::OthersBuffered:
            BroadcastEncoded(room, relay, p.id, Channel::Reliable);
            break;
        case RemoteTarget::MasterClient: {
            // The master has already run its own call, so there is nobody left to send it to.
            if (room.master == p.actor && m.ranLocally) break;
            for (auto& member : room.members)
                if (member.actor == room.master)
                    SendEncoded(*peers_.at(member.peer), relay, Channel::Reliable);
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
    // The sequence number is passed on unchecked; the server keeps no order among mirrors.
    Broadcast(room, msg::MirrorEvent{m.viewId, p.actor, m.sequence, std::move(m.state)}, p.id,
              Channel::Unreliable);
}

// Relays the acceptable mirrors of a batch as one frame stamped with the sender. Bad ones are left
// out without losing the rest, and nothing is sent if none remain.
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
    BroadcastEncoded(room, bytes, p.id, Channel::Unreliable);
}

}  // namespace net
