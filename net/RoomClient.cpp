/*
 * Runs the client's side of a room connection as a state machine driven once per frame by two
 * calls. Dispatch polls the transport, queues what arrived and applies it to the local picture of
 * room, players and views before telling the game through callbacks. The game's requests are
 * checked against that picture and put in a send queue, or in a separate list for state mirrors.
 * Flush then hands both to the transport within a token budget. Calls that take no time argument
 * use now_, the time of the latest Dispatch or Flush.
 */
#include "net/RoomClient.h"

#include <algorithm>
#include <cmath>

namespace net {

using engine::LogLevel;

// A value outside the enumerators falls through the switch and yields "?", so the result is never
// null and can go straight into log text.
const char* ClientStateName(ClientState state) {
    switch (state) {
        case ClientState::Disconnected:
            return "Disconnected";
        case ClientState::Connecting:
            return "Connecting";
        case ClientState::InLobby:
            return "InLobby";
        case ClientState::Joining:
            return "Joining";
        case ClientState::InRoom:
            return "InRoom";
        case ClientState::Leaving:
            return "Leaving";
    }
    return "?";
}

const char* DisconnectCauseName(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::None:
            return "None";
        case DisconnectCause::CannotConnect:
            return "CannotConnect";
        case DisconnectCause::ConnectionLost:
            return "ConnectionLost";
        case DisconnectCause::ServerTimeout:
            return "ServerTimeout";
        case DisconnectCause::DisconnectedByServer:
            return "DisconnectedByServer";
        case DisconnectCause::ProtocolMismatch:
            return "ProtocolMismatch";
    }
    return "?";
}

// Only stores its arguments; the factory is first called in Connect, once for each attempt.
RoomClient::RoomClient(TransportFactory factory, ClientSettings settings, LogFn log)
    : factory_(std::move(factory)), settings_(settings), log_(std::move(log)) {}

// Frames still queued are handed to the transport first, and no callback runs.
RoomClient::~RoomClient() {
    CloseTransport();
}

void RoomClient::Log(LogLevel level, const std::string& text) const {
    if (log_) log_(level, text);
}

// True means queued, not sent: the frame leaves in a later DrainSendQueue. Everything but state
// mirrors goes through this one queue, so a call on a new view stays behind the Instantiate that
// created it.
bool RoomClient::SendMessage(const Message& m) {
    if (!transport_) return false;
    std::string error;
    auto bytes = EncodeChecked(m, &error);
    if (!bytes) {
        Log(LogLevel::Error, "room client: not sent: " + error);
        return false;
    }
    // Checked when queuing, so the caller learns of it at once. Until Welcome has named the
    // server's limit, the one from the settings applies.
    if (bytes->size() > MaxSendFrameBytes()) {
        ++sendStats_.oversizeRefused;
        Log(LogLevel::Error, std::string("room client: ") + MessageName(m) + " of " +
                                 std::to_string(bytes->size()) +
                                 " bytes refused: over the room's frame limit (" +
                                 std::to_string(MaxSendFrameBytes()) + " bytes)");
        return false;
    }
    sendQueue_.push_back(std::move(*bytes));
    ++queuedSinceDrain_;
    return true;
}

// The relayed form of a message carries fields the room adds, such as the sender, so that room is
// kept free. A limit no larger than the stamp gives 0, not a wrapped huge size, and then every
// frame is refused.
size_t RoomClient::MaxSendFrameBytes() const {
    size_t limit = serverMaxFrame_ ? serverMaxFrame_ : settings_.maxFrameBytes;
    return limit > RelayStampBytes ? limit - RelayStampBytes : 0;
}

// Two token buckets, one token per frame. The first call after a reset fills both to their burst
// size; later calls add elapsed time times rate, capped at the burst. With a rate of 50 and a
// burst of 100, 0.1 s adds 5 tokens and a long pause still leaves 100.
void RoomClient::Refill(double now) {
    if (!lastRefill_) {
        reliableTokens_ = settings_.reliableBurstFrames;
        mirrorTokens_ = settings_.mirrorBurstFrames;
    } else {
        // Clamped so that a clock stepping backwards cannot take tokens away.
        double dt = std::max(0.0, now - *lastRefill_);
        reliableTokens_ =
            std::min(settings_.reliableBurstFrames, reliableTokens_ + dt * settings_.reliableFramesPerSecond);
        mirrorTokens_ =
            std::min(settings_.mirrorBurstFrames, mirrorTokens_ + dt * settings_.mirrorFramesPerSecond);
    }
    lastRefill_ = now;
}

// Sends from the front of the queue while tokens last; the rest keeps its order for the next
// flush. With `all` set the budget is ignored, as CloseTransport needs, since there is no later
// flush.
void RoomClient::DrainSendQueue(double now, bool all) {
    if (!transport_) return;
    if (!all) Refill(now);
    while (!sendQueue_.empty() && (all || reliableTokens_ >= 1.0)) {
        transport_->Send(std::move(sendQueue_.front()), Channel::Reliable);
        sendQueue_.pop_front();
        reliableTokens_ -= 1.0;  // may go below zero when all go: later sends wait for it
        ++sendStats_.reliableFramesSent;
    }
    // Counts each frame once, the first time a drain leaves it behind. New frames sit at the back,
    // so with 3 old and 4 new frames and 5 sent, the 2 left are both new and min(2, 4) adds 2.
    // Should only old frames and no new ones remain, it adds 0.
    sendStats_.reliableFramesDeferred += std::min(sendQueue_.size(), queuedSinceDrain_);
    queuedSinceDrain_ = 0;
}

// Packs the waiting mirrors into as few frames as limit and order allow. Unlike the reliable
// queue, nothing is carried over: what finds no token is dropped, and the list is empty
// afterwards.
void RoomClient::SendMirrorBatches(double) {
    if (pendingMirrors_.empty() || !transport_) return;
    const size_t limit = MaxSendFrameBytes();
    constexpr size_t frameOverhead = 2 + 2;  // header, mirror count
    // Encoded size of one mirror: view id, sequence, position, rotation, value count, then the
    // values. With 3 values that is 38 + 12 = 50 bytes, so a limit of 1000 takes 19 of them (4 +
    // 950 = 954; a 20th would make 1004).
    auto mirrorBytes = [](const msg::Mirror& m) { return 4 + 4 + 12 + 16 + 2 + 4 * m.state.values.size(); };
    size_t i = 0;
    while (i < pendingMirrors_.size()) {
        msg::MirrorBatch batch;
        size_t bytes = frameOverhead;
        // The first mirror is taken whatever its size, otherwise one too large for any frame would
        // keep the loop from advancing. It ends up alone in its batch and is refused below without
        // harming the others.
        while (i < pendingMirrors_.size() && batch.mirrors.size() < MaxMirrorsPerBatch &&
               (batch.mirrors.empty() || bytes + mirrorBytes(pendingMirrors_[i]) <= limit)) {
            // Must come before the move, which may leave the values empty and the size too small.
            bytes += mirrorBytes(pendingMirrors_[i]);
            batch.mirrors.push_back(std::move(pendingMirrors_[i++]));
        }
        // i already points past this batch, so continue skips it for good. Tokens do not grow
        // inside the loop, so the batches after it are dropped too.
        if (mirrorTokens_ < 1.0) {
            ++sendStats_.mirrorBatchesDropped;
            continue;
        }
        auto frame = EncodeChecked(batch);
        if (!frame || frame->size() > limit) {
            ++sendStats_.oversizeRefused;
            Log(LogLevel::Error, "room client: a state mirror exceeds the room's frame limit; not sent");
            continue;
        }
        // Paid only for a batch that is really sent; dropped and refused ones cost nothing.
        mirrorTokens_ -= 1.0;
        ++sendStats_.mirrorBatchesSent;
        transport_->Send(std::move(*frame), Channel::Unreliable);
    }
    pendingMirrors_.clear();
}

// The orderly way to close, used by Disconnect and the destructor; Fail discards the queue
// instead. Does nothing without a transport, so a second call is harmless.
void RoomClient::CloseTransport() {
    if (!transport_) return;
    // What the game sent still goes, in order, before the transport closes (a LeaveRoom, say).
    DrainSendQueue(now_, true);
    transport_->Close();
    transport_.reset();
}

// --- connection ----------------------------------------------------------------------------------

bool RoomClient::Connect(const std::string& version) {
    // One connection at a time: a new attempt needs Disconnect or a reported failure first.
    if (state_ != ClientState::Disconnected) {
        Log(LogLevel::Warning,
            "room client: Connect while " + std::string(ClientStateName(state_)) + "; ignored");
        return false;
    }
    if (version.size() > MaxNameBytes) {
        Log(LogLevel::Error, "room client: version string too long");
        return false;
    }
    transport_ = factory_ ? factory_() : nullptr;
    if (!transport_) {
        Log(LogLevel::Error, "room client: no transport");
        return false;
    }
    // Has to come before Hello is queued, because it empties the send queue.
    ResetConnection();
    version_ = version;
    state_ = ClientState::Connecting;
    // Connect is given no time, so the next Dispatch starts the connect clock.
    connectStarted_.reset();
    transport_->Open();
    // First in the freshly emptied queue, so no other message can get ahead of it. Without a
    // method table source the fingerprint is 0.
    SendMessage(msg::Hello{version, methodTableSource_ ? methodTableSource_() : 0});
    return true;
}

// Forgets everything tied to one room, including mirrors not yet sent. The send queue and the room
// list stay, as they belong to the connection. nextViewId_ of 0 makes AllocateViewId start from
// the new actor's range.
void RoomClient::ResetRoom() {
    room_ = RoomInfo{};
    localActor_ = 0;
    masterActor_ = 0;
    players_.clear();
    views_.clear();
    groups_.clear();
    sendSeq_.clear();
    recvSeq_.clear();
    pendingMirrors_.clear();
    nextViewId_ = 0;
}

// Returns to the state before any connection. nextRequestId_ is left alone, so request numbers go
// on rising across connections.
void RoomClient::ResetConnection() {
    queue_.clear();
    ResetRoom();
    roomList_.clear();
    transportUp_ = false;
    lostQueued_ = false;
    serverError_ = ErrorCode::None;
    lastHeard_ = now_;
    // Far enough in the past that the first Flush with the transport up pings at once, whatever
    // the clock reads.
    lastPingSent_ = -1e300;
    pingMs_ = 0;
    sendQueue_.clear();
    serverMaxFrame_ = 0;
    // Without a last refill time, the next Refill starts with full buckets.
    lastRefill_.reset();
    pendingRequest_ = 0;
}

// Ends the connection at the game's wish: queued frames still go out, and connectionFailed is not
// called. It may run inside a callback, where emptying queue_ also ends the loop in Dispatch.
void RoomClient::Disconnect() {
    if (state_ == ClientState::Disconnected) return;
    CloseTransport();
    state_ = ClientState::Disconnected;
    ResetConnection();
}

// Everything is reset before the callback runs, so the game may call Connect from inside
// connectionFailed.
void RoomClient::Fail(DisconnectCause cause) {
    sendQueue_.clear();  // the link is gone; nothing queued can reach the room
    if (transport_) {
        transport_->Close();
        transport_.reset();
    }
    state_ = ClientState::Disconnected;
    ResetConnection();
    Log(LogLevel::Warning, std::string("room client: connection failed: ") + DisconnectCauseName(cause));
    if (callbacks_.connectionFailed) callbacks_.connectionFailed(cause);
}

// --- rooms -------------------------------------------------------------------------------------

bool RoomClient::CreateRoom(const std::string& name, const RoomOptions& options) {
    // A request is only made from the lobby, so at most one is pending at a time.
    if (state_ != ClientState::InLobby) {
        Log(LogLevel::Warning, "room client: CreateRoom while " + std::string(ClientStateName(state_)));
        return false;
    }
    uint32_t id = ++nextRequestId_;
    // If the message is refused, say for a name over its bound, the client stays in the lobby and
    // false is the only answer; no callback follows. The request number is used up, which does no
    // harm.
    if (!SendMessage(msg::CreateRoom{name, options.maxPlayers, options.isVisible, options.isOpen, id}))
        return false;
    pendingRequest_ = id;
    state_ = ClientState::Joining;
    joinStarted_ = now_;
    // Remembers which callback to use if the request times out, when there is no answer to tell
    // create from join.
    joinIsCreate_ = true;
    return true;
}

// Goes the same way as CreateRoom; the answer is JoinedRoom in both cases.
bool RoomClient::JoinRoom(const std::string& name) {
    if (state_ != ClientState::InLobby) {
        Log(LogLevel::Warning, "room client: JoinRoom while " + std::string(ClientStateName(state_)));
        return false;
    }
    uint32_t id = ++nextRequestId_;
    if (!SendMessage(msg::JoinRoom{name, id})) return false;
    pendingRequest_ = id;
    state_ = ClientState::Joining;
    joinStarted_ = now_;
    joinIsCreate_ = false;
    return true;
}

// Queued behind earlier calls, so those still go to the room first.
bool RoomClient::LeaveRoom() {
    if (state_ != ClientState::InRoom) return false;
    SendMessage(msg::LeaveRoom{});
    // From here InRoom is false and calls that need a room are refused, while the lobby is reached
    // only when LeftRoom arrives. A queued Lost is not a Message, so it survives the erase below.
    state_ = ClientState::Leaving;
    // Whatever the room sent that was not dispatched yet belongs to the room we left.
    std::erase_if(queue_, [](const Incoming& in) { return std::holds_alternative<Message>(in); });
    ResetRoom();
    return true;
}

// Only asks the room: room_.open changes when RoomOpenChanged comes back.
bool RoomClient::SetRoomOpen(bool open) {
    if (!IsMasterClient()) return false;
    SendMessage(msg::SetRoomOpen{open});
    return true;
}

// --- views -------------------------------------------------------------------------------------

int32_t RoomClient::AllocateViewId() {
    // 0 is the answer whenever no id can be given; it lies outside every range and so is never a
    // real view id.
    if (!InRoom()) return 0;
    // Actor 3 starts at 300001, unless JoinedRoom named a later start.
    if (nextViewId_ == 0) nextViewId_ = localActor_ * ViewIdRange + 1;
    // After actor 3 has used 399999 the counter stands at 400000, a multiple of the range size. It
    // stays there, so later calls also get 0 instead of an id from actor 4's range.
    if (nextViewId_ % ViewIdRange == 0) return 0;  // range used up
    return nextViewId_++;
}

// Every id of an object gets its own record pointing to the first id, and groups_ maps that first
// id back to the full list. Both maps have to change together, since RemoveGroup goes through one
// to reach the other.
void RoomClient::AddGroup(const std::vector<int32_t>& ids, int32_t owner, int32_t creator, bool roomObject) {
    if (ids.empty()) return;
    for (int32_t id : ids) views_[id] = ViewRecord{owner, creator, roomObject, ids.front()};
    groups_[ids.front()] = ids;
}

// Accepts any id of the object and removes the whole group; an unknown id changes nothing.
void RoomClient::RemoveGroup(int32_t viewId) {
    auto it = views_.find(viewId);
    if (it == views_.end()) return;
    // Copied out because the loop erases the record `it` refers to.
    int32_t first = it->second.first;
    auto g = groups_.find(first);
    if (g != groups_.end()) {
        for (int32_t id : g->second) {
            views_.erase(id);
            sendSeq_.erase(id);
            recvSeq_.erase(id);
        }
        groups_.erase(g);
    }
}

bool RoomClient::Instantiate(const std::string& path, const std::vector<int32_t>& viewIds,
                             engine::Vector3 position, engine::Quaternion rotation, bool roomObject) {
    if (!InRoom()) return false;
    if (roomObject && !IsMasterClient()) {
        Log(LogLevel::Warning, "room client: only the master creates room objects (" + path + ")");
        return false;
    }
    if (viewIds.empty() || viewIds.size() > MaxViewIdsPerObject) return false;
    // Ids must come from this client's range and not belong to a recorded object, which holds for
    // ids from AllocateViewId.
    for (int32_t id : viewIds)
        if (ActorOfViewId(id) != localActor_ || views_.count(id)) {
            Log(LogLevel::Error,
                "room client: view id " + std::to_string(id) + " is not a fresh id of this client");
            return false;
        }
    if (!SendMessage(msg::Instantiate{path, viewIds, position, rotation, roomObject})) return false;
    // Recorded without waiting for the room, so IsMine and SendMirror work for the new views right
    // away. A room object has owner 0 and is thereby controlled by whoever is master. A refused
    // message leaves no record.
    AddGroup(viewIds, roomObject ? 0 : localActor_, localActor_, roomObject);
    return true;
}

bool RoomClient::Destroy(int32_t viewId) {
    if (!InRoom()) return false;
    // Scene views need no record in views_, so this branch checks for the master only and sends
    // the id as given.
    if (IsSceneViewId(viewId)) {
        if (!IsMasterClient()) return false;
    } else {
        auto it = views_.find(viewId);
        if (it == views_.end()) return false;
        if (it->second.owner != localActor_ && !IsMasterClient()) {
            Log(LogLevel::Warning, "room client: network destroy of view " + std::to_string(viewId) +
                                       " refused: neither owner nor master");
            return false;
        }
        // Any id of an object may be passed in; the room is told the first one.
        viewId = it->second.first;
        if (!SendMessage(msg::Destroy{viewId})) return false;
        // Done only after the message was queued, so a refused send leaves the object in place.
        RemoveGroup(viewId);
        return true;
    }
    return SendMessage(msg::Destroy{viewId});
}

// The view need not be in views_, so calls on scene views pass as well.
bool RoomClient::SendRpc(int32_t viewId, uint16_t methodId, RemoteTarget target, std::vector<Arg> args,
                         bool ranLocally) {
    if (!InRoom()) return false;
    return SendMessage(msg::Rpc{viewId, methodId, target, ranLocally, std::move(args)});
}

// Only collects; the next Flush sends. Sequence numbers count per view from 1, and two calls for
// one view before a flush both travel, the later with the higher number.
bool RoomClient::SendMirror(int32_t viewId, MirrorState state) {
    if (!InRoom() || !IsMine(viewId)) return false;
    // Caught here because a mirror over the bound would make the encoder refuse the whole batch,
    // with other views' mirrors in it.
    if (state.values.size() > MaxMirrorValues) {
        Log(LogLevel::Error,
            "room client: state mirror of view " + std::to_string(viewId) + " has too many values");
        return false;
    }
    uint32_t seq = ++sendSeq_[viewId];
    pendingMirrors_.push_back(msg::Mirror{viewId, seq, std::move(state)});
    return true;
}

// 0 means either no owner or no record. IsMine relies on this to treat scene views as the
// master's.
int32_t RoomClient::OwnerOf(int32_t viewId) const {
    auto it = views_.find(viewId);
    return it == views_.end() ? 0 : it->second.owner;
}

int32_t RoomClient::CreatorOf(int32_t viewId) const {
    auto it = views_.find(viewId);
    return it == views_.end() ? 0 : it->second.creator;
}

bool RoomClient::IsMine(int32_t viewId) const {
    // Needed because outside a room localActor_ is 0 and so is the owner of an unknown view; the
    // comparison below would call every such view ours.
    if (!InRoom()) return false;
    int32_t owner = OwnerOf(viewId);
    return owner == localActor_ || (owner == 0 && IsMasterClient());
}

// --- frame steps -------------------------------------------------------------------------------

void RoomClient::Poll(double now) {
    // After a loss nothing more is read, which keeps Lost the last entry in queue_. Dispatch
    // depends on that when it takes queue_.back().
    if (!transport_ || lostQueued_) return;
    std::vector<TransportEvent> events;
    transport_->Poll(events);
    for (auto& e : events) {
        switch (e.kind) {
            case TransportEvent::Kind::Connected:
                transportUp_ = true;
                // The server time-out counts from the moment the link is up, not from Connect.
                lastHeard_ = now;
                break;
            case TransportEvent::Kind::Frame: {
                // Even a malformed frame shows the server is there, so it counts before decoding.
                lastHeard_ = now;
                DecodeResult d = Decode(e.bytes);
                if (!d.ok()) {
                    Log(LogLevel::Warning,
                        "room client: malformed frame from the server dropped: " + d.error);
                    break;
                }
                // Pongs and errors are about the link, not the room: they are never held.
                if (auto* pong = std::get_if<msg::Pong>(&*d.message)) {
                    // The server echoes our own time, so the two clocks need not agree. A ping
                    // stamped 12.000 and polled at 12.045 gives 45 ms; the wait in the send queue
                    // and for this poll is included. A NaN or negative result keeps the old value.
                    double rtt = now - pong->clientTime;
                    if (std::isfinite(rtt) && rtt >= 0) pingMs_ = static_cast<int>(std::lround(rtt * 1000.0));
                    break;
                }
                if (auto* err = std::get_if<msg::Error>(&*d.message)) {
                    // An error does not end the connection by itself. It is kept until the next
                    // reset so that a later disconnect can be given its cause.
                    serverError_ = err->code;
                    Log(LogLevel::Warning, "room client: server error " +
                                               std::string(ErrorCodeName(err->code)) + ": " + err->message);
                    break;
                }
                queue_.push_back(std::move(*d.message));
                break;
            }
            case TransportEvent::Kind::Disconnected: {
                // The first match wins: a link that never came up is CannotConnect whatever error
                // is stored.
                DisconnectCause cause =
                    !e.wasConnected                               ? DisconnectCause::CannotConnect
                    : serverError_ == ErrorCode::ProtocolMismatch ? DisconnectCause::ProtocolMismatch
                    : serverError_ != ErrorCode::None             ? DisconnectCause::DisconnectedByServer
                                                                  : DisconnectCause::ConnectionLost;
                queue_.push_back(Lost{cause});
                lostQueued_ = true;
                return;
            }
        }
    }
}

// Order matters: new events are read first, then time-outs are judged, then the queue is applied.
// A frame that arrived just now thus prevents a server time-out.
void RoomClient::Dispatch(double now) {
    now_ = now;
    if (state_ == ClientState::Disconnected) return;
    if (state_ == ClientState::Connecting && !connectStarted_) connectStarted_ = now;
    Poll(now);
    if (!lostQueued_) {
        // Covers only the time until the transport is up; after that a silent server falls under
        // the server time-out. connectStarted_ has a value here because it was filled above for
        // this state.
        if (state_ == ClientState::Connecting && !transportUp_ &&
            now - *connectStarted_ > settings_.connectTimeoutSeconds) {
            queue_.push_back(Lost{DisconnectCause::CannotConnect});
            lostQueued_ = true;
        } else if (transportUp_ && now - lastHeard_ > settings_.serverTimeoutSeconds) {
            // Pongs count as heard, so a quiet room stays connected as long as pings are answered
            // in time.
            queue_.push_back(Lost{DisconnectCause::ServerTimeout});
            lostQueued_ = true;
        }
    }
    while (!queue_.empty()) {
        // Asked again before each event, so a callback that pauses the client stops the ones
        // behind it.
        if (paused_ || (hold_ && hold_())) {
            // Held events wait, but a lost connection is still reported; its events go with it.
            if (!lostQueued_) break;
            Incoming lost = std::move(queue_.back());
            queue_.clear();
            Apply(lost);
            break;
        }
        // Taken out of the queue before it is applied, since a callback may call LeaveRoom or
        // Disconnect, which erase from queue_.
        Incoming in = std::move(queue_.front());
        queue_.pop_front();
        Apply(in);
    }
    // Only once nothing is held: the answer may be among the held events.
    if (state_ == ClientState::Joining && queue_.empty() &&
        now - joinStarted_ > settings_.joinTimeoutSeconds) {
        // Back in the lobby before the callback, so the game can retry from inside it. An answer
        // that still comes is recognised by its request id.
        state_ = ClientState::InLobby;
        pendingRequest_ = 0;
        const char* what = joinIsCreate_ ? "create" : "join";
        Log(LogLevel::Warning, std::string("room client: ") + what + " unanswered; timed out");
        auto& cb = joinIsCreate_ ? callbacks_.createRoomFailed : callbacks_.joinRoomFailed;
        if (cb) cb(JoinTimeoutError, std::string(what) + " timed out");
    }
}

void RoomClient::Flush(double now) {
    now_ = now;
    if (!transport_) return;
    // The ping joins the reliable queue like any other message and may wait there for a token.
    if (transportUp_ && now - lastPingSent_ >= settings_.pingIntervalSeconds) {
        lastPingSent_ = now;
        SendMessage(msg::Ping{now});
    }
    // Must precede the mirrors: its Refill also fills the mirror bucket. Frames are handed over
    // even before the transport is up.
    DrainSendQueue(now, false);
    SendMirrorBatches(now);
    transport_->Flush();
}

void RoomClient::Apply(Incoming& in) {
    if (auto* lost = std::get_if<Lost>(&in)) {
        if (state_ != ClientState::Disconnected) Fail(lost->cause);
        return;
    }
    ApplyMessage(std::get<Message>(in));
}

// Takes the message by mutable reference so that large parts, such as the room list and mirror
// states, can be moved out.
void RoomClient::ApplyMessage(Message& m) {
    auto unexpected = [&] {
        Log(LogLevel::Debug,
            std::string("room client: ") + MessageName(m) + " ignored while " + ClientStateName(state_));
    };
    // Holds for the check at the start of a branch only; after a callback the state may differ.
    bool inRoom = state_ == ClientState::InRoom;
    std::visit(
        [&](auto& body) {
            using T = std::decay_t<decltype(body)>;
            if constexpr (std::is_same_v<T, msg::Welcome>) {
                if (state_ != ClientState::Connecting) return unexpected();
                if (body.maxFrameBytes > 0) serverMaxFrame_ = body.maxFrameBytes;
                state_ = ClientState::InLobby;
                if (callbacks_.connected) callbacks_.connected();
                // The connected callback may already have joined a room or disconnected, and then
                // joinedLobby would be wrong.
                if (state_ == ClientState::InLobby && callbacks_.joinedLobby) callbacks_.joinedLobby();
            } else if constexpr (std::is_same_v<T, msg::RoomList>) {
                roomList_ = std::move(body.rooms);
                if (callbacks_.roomListUpdated) callbacks_.roomListUpdated();
            } else if constexpr (std::is_same_v<T, msg::JoinedRoom>) {
                bool current = state_ == ClientState::Joining && body.requestId == pendingRequest_;
                if (!current && (state_ == ClientState::InLobby || state_ == ClientState::Joining)) {
                    // The answer to a join or create that timed out: the room put us in a room
                    // nobody asked for any more.
                    Log(LogLevel::Info,
                        "room client: joined room " + body.room.name + " after the time-out; leaving it");
                    // The state and any newer request stay as they are: with request 4 timed out
                    // and 5 pending, an answer to 4 ends here and 5 is still awaited. The LeftRoom
                    // that follows is ignored as unexpected.
                    SendMessage(msg::LeaveRoom{});
                    return;
                }
                if (!current) return unexpected();
                pendingRequest_ = 0;
                ResetRoom();
                room_ = body.room;
                // Needed first for the range check below. A firstViewId of 0 belongs to no actor
                // and leaves nextViewId_ at 0, while 300017 for actor 3 makes its ids go on from
                // there.
                localActor_ = body.localActor;
                // A reused actor number continues its range where the room says.
                if (ActorOfViewId(body.firstViewId) == localActor_) nextViewId_ = body.firstViewId;
                masterActor_ = body.masterActor;
                players_ = body.actors;
                // PlayerEntered finds its place by binary search, which needs ascending order.
                std::sort(players_.begin(), players_.end());
                state_ = ClientState::InRoom;
                if (callbacks_.joinedRoom) callbacks_.joinedRoom();
            } else if constexpr (std::is_same_v<T, msg::JoinFailed> || std::is_same_v<T, msg::CreateFailed>) {
                // The request id decides, so a late failure cannot end a newer request.
                if (state_ != ClientState::Joining || body.requestId != pendingRequest_) {
                    Log(LogLevel::Debug,
                        std::string("room client: ") + MessageName(m) + " of an earlier request ignored");
                    return;
                }
                pendingRequest_ = 0;
                state_ = ClientState::InLobby;
                constexpr bool join = std::is_same_v<T, msg::JoinFailed>;
                Log(LogLevel::Info, std::string("room client: ") + (join ? "join" : "create") +
                                        " failed: " + ErrorCodeName(body.code) + " " + body.message);
                auto& cb = join ? callbacks_.joinRoomFailed : callbacks_.createRoomFailed;
                if (cb) cb(body.code, body.message);
            } else if constexpr (std::is_same_v<T, msg::LeftRoom>) {
                if (state_ != ClientState::Leaving) return unexpected();
                state_ = ClientState::InLobby;
                if (callbacks_.leftRoom) callbacks_.leftRoom();
                if (state_ == ClientState::InLobby && callbacks_.joinedLobby) callbacks_.joinedLobby();
            } else if constexpr (std::is_same_v<T, msg::PlayerEntered>) {
                if (!inRoom) return unexpected();
                auto pos = std::lower_bound(players_.begin(), players_.end(), body.actor);
                if (pos == players_.end() || *pos != body.actor) players_.insert(pos, body.actor);
                // Taken from the list instead of counted up, so a repeated entry does not skew it.
                room_.players = static_cast<uint16_t>(players_.size());
                if (callbacks_.playerEntered) callbacks_.playerEntered(body.actor);
            } else if constexpr (std::is_same_v<T, msg::PlayerLeft>) {
                if (!inRoom) return unexpected();
                std::erase(players_, body.actor);
                room_.players = static_cast<uint16_t>(players_.size());
                // The player's views become ownerless and IsMine gives them to the master; the
                // creator stays, since the ids still come from that range.
                for (auto& [id, v] : views_)
                    if (v.owner == body.actor) v.owner = 0;
                if (callbacks_.playerLeft) callbacks_.playerLeft(body.actor);
            } else if constexpr (std::is_same_v<T, msg::MasterSwitched>) {
                if (!inRoom) return unexpected();
                // Control of ownerless views moves with this one assignment, as IsMine compares
                // against it on each call.
                masterActor_ = body.masterActor;
                if (callbacks_.masterClientSwitched) callbacks_.masterClientSwitched(body.masterActor);
            } else if constexpr (std::is_same_v<T, msg::RoomOpenChanged>) {
                if (!inRoom) return unexpected();
                room_.open = body.open;
            } else if constexpr (std::is_same_v<T, msg::Instantiated>) {
                if (!inRoom) return unexpected();
                if (body.viewIds.empty()) return;
                // Recorded before the callback, which can then ask OwnerOf or IsMine about the new
                // views.
                AddGroup(body.viewIds, body.owner, body.creator, body.roomObject);
                if (callbacks_.instantiated) callbacks_.instantiated(body);
            } else if constexpr (std::is_same_v<T, msg::Destroyed>) {
                if (!inRoom) return unexpected();
                // The record is gone when the callback runs, so OwnerOf and CreatorOf answer 0
                // there.
                RemoveGroup(body.viewId);
                if (callbacks_.destroyed) callbacks_.destroyed(body.viewId);
            } else if constexpr (std::is_same_v<T, msg::RpcEvent>) {
                if (!inRoom) return unexpected();
                if (callbacks_.remoteCall) callbacks_.remoteCall(body);
            } else if constexpr (std::is_same_v<T, msg::MirrorEvent>) {
                if (!inRoom) return unexpected();
                auto& last = recvSeq_[body.viewId];
                // The signed difference survives wrap-around: from 4294967295 to 2 is 3 and counts
                // as newer, from 10 to 9 is -1 and is dropped, as is a repeat with 0. Another
                // sender is accepted at any number because it keeps its own count.
                if (last.sender == body.sender && static_cast<int32_t>(body.sequence - last.sequence) <= 0)
                    return;  // older than what we have
                last = MirrorSeq{body.sender, body.sequence};
                if (callbacks_.mirror) callbacks_.mirror(body);
            } else if constexpr (std::is_same_v<T, msg::MirrorBatchEvent>) {
                if (!inRoom) return unexpected();
                for (msg::Mirror& mirror : body.mirrors) {
                    // A receiver may leave the room inside the callback.
                    if (state_ != ClientState::InRoom) return;
                    // Each mirror is judged on its own, so a stale one is skipped without losing
                    // the rest of the batch.
                    auto& last = recvSeq_[mirror.viewId];
                    if (last.sender == body.sender &&
                        static_cast<int32_t>(mirror.sequence - last.sequence) <= 0)
                        continue;
                    // Written before the callback: LeaveRoom inside it clears recvSeq_, after
                    // which `last` refers to nothing.
                    last = MirrorSeq{body.sender, mirror.sequence};
                    if (callbacks_.mirror)
                        callbacks_.mirror(msg::MirrorEvent{mirror.viewId, body.sender, mirror.sequence,
                                                           std::move(mirror.state)});
                }
            } else {
                // Messages meant for the server end up here; Pong and Error do not, as Poll has
                // already taken them.
                Log(LogLevel::Warning,
                    std::string("room client: unexpected ") + MessageName(m) + " from the server");
            }
        },
        m);
}

}  // namespace net
