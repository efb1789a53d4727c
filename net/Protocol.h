#pragma once
// The room service's wire protocol: one message per frame, the same bytes on the in-process
// hub and on UDP.
//
// A frame is [u8 protocol version][u8 message kind][body]. Integers are little-endian,
// floats travel as their IEEE-754 bits (so NaN payloads and -0 survive exactly), strings as
// u16 length + bytes, lists as u16 count + items. Every length has a bound of its own (below)
// and the decoder checks each one against it and against the bytes left, refuses unknown
// kinds, unknown argument tags and trailing bytes, and reports a reason instead of throwing:
// frames come from untrusted peers.
//
// View ids: actor a owns the range [a * ViewIdRange + 1, (a + 1) * ViewIdRange - 1]; the range
// of actor 0 holds the scene views, whose ids come from the scene data. A client picks ids for
// what it instantiates from its own range, so ids never need a round trip and a new master
// never reuses one (actor numbers are never reused within a room).
//
// Remote calls name their method by its id in the method registry's remote-call table
// (TypeRegistry::RemoteMethod), not by name; the room relays ids without reading them. Hello
// carries a fingerprint of that table, and the room keeps peers of different tables apart
// (each table has its own lobby), so an id always means the same receiver to everyone in a room.
//
// Join and create requests carry a request id that the answer (JoinedRoom, JoinFailed,
// CreateFailed) echoes, so a client tells a late answer to an abandoned request from the
// answer to its current one.
//
// Welcome tells the client the largest frame the server accepts, so the client can refuse a
// larger one instead of sending what the server's transport would drop.
//
// State mirrors of one client's flush travel as one MirrorBatch frame, relayed as one
// MirrorBatchEvent per recipient.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/base/Math.h"

namespace net {

inline constexpr uint8_t ProtocolVersion = 2;
inline constexpr int32_t ViewIdRange = 100000;
// Actor numbers stop here so that every view id fits in an int32.
inline constexpr int32_t MaxActorNumber = INT32_MAX / ViewIdRange - 1;

// Bounds the decoder enforces (bytes or items).
inline constexpr size_t MaxNameBytes = 64;    // room names, version strings, method names
inline constexpr size_t MaxPathBytes = 256;   // resource paths
inline constexpr size_t MaxTextBytes = 4096;  // string arguments, error texts
inline constexpr size_t MaxIntArrayItems = 4096;
inline constexpr size_t MaxArgs = 32;
inline constexpr size_t MaxViewIdsPerObject = 64;
inline constexpr size_t MaxMirrorValues = 64;
inline constexpr size_t MaxMirrorsPerBatch = 1024;
inline constexpr size_t MaxListedRooms = 4096;
inline constexpr size_t MaxActorsListed = 1024;

enum class Channel : uint8_t { Reliable = 0, Unreliable = 1 };

// Who runs a remote call. Numbers are the game's.
enum class RemoteTarget : uint8_t {
    All = 0,
    Others = 1,
    MasterClient = 2,
    AllBuffered = 3,
    OthersBuffered = 4
};
const char* RemoteTargetName(RemoteTarget target);
inline bool IsBuffered(RemoteTarget t) {
    return t == RemoteTarget::AllBuffered || t == RemoteTarget::OthersBuffered;
}

// A remote-call argument: exactly the types a call can carry.
using Arg = std::variant<bool, uint8_t, int32_t, float, std::string, std::vector<int32_t>, engine::Vector3,
                         engine::Quaternion>;
// Bit-exact equality (floats compared by their bits).
bool ArgBitsEqual(const Arg& a, const Arg& b);

inline bool IsSceneViewId(int32_t id) {
    return id > 0 && id < ViewIdRange;
}
// The actor whose range holds `id` (0 for scene views, -1 for ids outside every range).
inline int32_t ActorOfViewId(int32_t id) {
    return id > 0 ? id / ViewIdRange : -1;
}

// Why a request failed; sent with JoinFailed, CreateFailed and Error.
enum class ErrorCode : uint8_t {
    None = 0,
    GameDoesNotExist = 1,
    GameFull = 2,
    GameClosed = 3,
    GameIdAlreadyExists = 4,
    InvalidOperation = 5,  // not in the state the request needs
    InvalidArgument = 6,
    ServerFull = 7,
    ProtocolMismatch = 8,
    PolicyViolation = 9,
    Timeout = 10,  // raised by the client itself (no answer in time); never on the wire
};
const char* ErrorCodeName(ErrorCode code);

struct RoomInfo {
    std::string name;
    bool open = true;
    bool visible = true;
    uint16_t players = 0;
    uint16_t maxPlayers = 0;
    bool operator==(const RoomInfo&) const = default;
};

// Position, rotation and chosen animator values of one observed view.
struct MirrorState {
    engine::Vector3 position;
    engine::Quaternion rotation;
    std::vector<float> values;
};

namespace msg {
// --- client to server ---------------------------------------------------------------------
struct Hello {
    std::string version;       // the game's version string; rooms are listed per version
    uint64_t methodTable = 0;  // fingerprint of the remote-call table; 0: the client sends no calls by id
};
struct CreateRoom {
    std::string name;
    uint16_t maxPlayers = 0;
    bool visible = true;
    bool open = true;
    uint32_t requestId = 0;  // echoed in the answer
};
struct JoinRoom {
    std::string name;
    uint32_t requestId = 0;  // echoed in the answer
};
struct LeaveRoom {};
struct SetRoomOpen {
    bool open = true;
};
struct Instantiate {
    std::string path;
    std::vector<int32_t> viewIds;  // first is the object's id; all from the sender's range
    engine::Vector3 position;
    engine::Quaternion rotation;
    bool roomObject = false;
};
struct Destroy {
    int32_t viewId = 0;
};
struct Rpc {
    int32_t viewId = 0;
    uint16_t methodId = 0;  // id in the remote-call table
    RemoteTarget target = RemoteTarget::All;
    bool ranLocally = false;  // the sender already ran it (All/AllBuffered, or MasterClient as master)
    std::vector<Arg> args;
    // Buffered calls only: the receiver only sets state, so the room keeps just the newest
    // call per view and method for joiners. Travels as bit 1 of the ranLocally byte.
    bool replaceBuffered = false;
};
struct Mirror {
    int32_t viewId = 0;
    uint32_t sequence = 0;
    MirrorState state;
};
struct Ping {
    double clientTime = 0;
};
// --- server to client ---------------------------------------------------------------------
struct Welcome {
    uint32_t maxFrameBytes = 0;  // the largest frame the server accepts
};
struct RoomList {
    std::vector<RoomInfo> rooms;
};
struct JoinedRoom {
    RoomInfo room;
    int32_t localActor = 0;
    int32_t masterActor = 0;
    std::vector<int32_t> actors;  // ascending, the joiner included
    uint32_t requestId = 0;       // of the JoinRoom or CreateRoom it answers
    // The lowest view id the joiner may use; 0: the start of its range. Set when the actor
    // number was held before in this room, whose ids are never handed out twice.
    int32_t firstViewId = 0;
};
struct JoinFailed {
    ErrorCode code = ErrorCode::None;
    std::string message;
    uint32_t requestId = 0;
};
struct CreateFailed {
    ErrorCode code = ErrorCode::None;
    std::string message;
    uint32_t requestId = 0;
};
struct LeftRoom {};
struct PlayerEntered {
    int32_t actor = 0;
};
struct PlayerLeft {
    int32_t actor = 0;
};
struct MasterSwitched {
    int32_t masterActor = 0;
};
struct RoomOpenChanged {
    bool open = true;
};
struct Instantiated {
    std::string path;
    std::vector<int32_t> viewIds;
    engine::Vector3 position;
    engine::Quaternion rotation;
    bool roomObject = false;
    int32_t owner = 0;    // 0: none (room object, or its player left)
    int32_t creator = 0;  // actor whose range the ids come from
};
struct Destroyed {
    int32_t viewId = 0;
};
// A relayed call, stamped by the room: the sender fields are the room's, never the sender's.
struct RpcEvent {
    int32_t viewId = 0;
    uint16_t methodId = 0;
    RemoteTarget target = RemoteTarget::All;
    int32_t sender = 0;
    bool senderWasMaster = false;
    bool senderControlled = false;  // the sender controlled the view when the room accepted the call
    std::vector<Arg> args;
};
struct MirrorEvent {
    int32_t viewId = 0;
    int32_t sender = 0;
    uint32_t sequence = 0;
    MirrorState state;
};
struct Pong {
    double clientTime = 0;
    double serverTime = 0;
};
struct Error {
    ErrorCode code = ErrorCode::None;
    std::string message;
};
// --- added in protocol 2 ------------------------------------------------------------------
// Every state mirror of one client's flush (client to server).
struct MirrorBatch {
    std::vector<Mirror> mirrors;
};
// The mirrors of one batch the room accepted, stamped with their sender (server to client).
struct MirrorBatchEvent {
    int32_t sender = 0;
    std::vector<Mirror> mirrors;
};
}  // namespace msg

using Message =
    std::variant<msg::Hello, msg::CreateRoom, msg::JoinRoom, msg::LeaveRoom, msg::SetRoomOpen,
                 msg::Instantiate, msg::Destroy, msg::Rpc, msg::Mirror, msg::Ping, msg::Welcome,
                 msg::RoomList, msg::JoinedRoom, msg::JoinFailed, msg::CreateFailed, msg::LeftRoom,
                 msg::PlayerEntered, msg::PlayerLeft, msg::MasterSwitched, msg::RoomOpenChanged,
                 msg::Instantiated, msg::Destroyed, msg::RpcEvent, msg::MirrorEvent, msg::Pong, msg::Error,
                 msg::MirrorBatch, msg::MirrorBatchEvent>;

// The message's name, for logs.
const char* MessageName(const Message& m);

// Encodes one message as a frame. Values beyond the bounds above are the caller's fault and
// produce a frame the decoder refuses; EncodeChecked reports them instead.
std::vector<uint8_t> Encode(const Message& m);
// Empty optional and a reason when the message breaks a bound.
std::optional<std::vector<uint8_t>> EncodeChecked(const Message& m, std::string* error = nullptr);

struct DecodeResult {
    std::optional<Message> message;
    std::string error;  // set when message is empty
    bool ok() const { return message.has_value(); }
};
// Decodes one frame. Never throws and never reads out of bounds.
DecodeResult Decode(std::span<const uint8_t> frame, size_t maxFrameBytes = SIZE_MAX);

}  // namespace net
