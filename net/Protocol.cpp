/*
 * Converts a Message to a byte frame and back: a version byte, a kind byte, then the fields of
 * that kind with no names or padding between them. Encoding visits the variant and calls the Body
 * overload that takes a Writer; decoding checks the header, finds the alternative by its index and
 * calls the Body overload that takes a Reader. Each such pair must list the same fields in the
 * same order with the same bounds, since nothing on the wire would show a mismatch. The Writer
 * gathers bound violations in one flag, while the Reader stops at the first error and keeps its
 * reason.
 */
#include "net/Protocol.h"

#include <bit>
#include <cstring>

namespace net {

namespace {

// The kind byte is the alternative's position in Message plus one; new kinds go at the end.
constexpr size_t KindCount = std::variant_size_v<Message>;

// These numbers travel in the frame ahead of each argument, so reordering them changes the wire
// format. They run from 1 (Bool) to 8 (Quaternion) and do not depend on the order of the
// alternatives in Arg; 0 is not a valid tag.
enum class ArgTag : uint8_t { Bool = 1, Byte, Int, Float, String, IntArray, Vector3, Quaternion };

// Appends values to a byte vector, low byte first whatever the machine's own byte order. A value
// past its bound does not stop the writing: it sets a flag that EncodeInto reads once the whole
// body is done.
class Writer {
  public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
    void U8(uint8_t v) { out_.push_back(v); }
    void Bool(bool v) { U8(v ? 1 : 0); }
    // 0x1234 goes out as 0x34, 0x12; the casts drop the higher bits.
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    // Sends the exact bit pattern, so negative zero and NaN come back as they were.
    void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
    void F64(double v) { U64(std::bit_cast<uint64_t>(v)); }
    // The bound counts bytes, not characters, so a cut can fall inside a multi-byte character.
    // With a bound of 4, "abcdef" is written as length 4 and "abcd", and the frame is flagged. The
    // length prefix has 16 bits, so a bound must not exceed 65535.
    void Str(const std::string& s, size_t bound) {
        if (s.size() > bound) bad_ = true;
        size_t n = std::min(s.size(), bound);
        U16(static_cast<uint16_t>(n));
        out_.insert(out_.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    }
    // The list counterpart of the string length: a 16-bit count under the same limit of 65535. The
    // result tells WriteList whether to go on to the items.
    bool Count(size_t n, size_t bound) {
        if (n > bound) bad_ = true;
        U16(static_cast<uint16_t>(std::min(n, bound)));
        return n <= bound;
    }
    void V3(const engine::Vector3& v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    void Q(const engine::Quaternion& q) {
        F32(q.x);
        F32(q.y);
        F32(q.z);
        F32(q.w);
    }
    bool bad() const { return bad_; }

  private:
    // The caller's buffer, held by reference; it must outlive the Writer.
    std::vector<uint8_t>& out_;
    // Set but never cleared, so a single check after the last field covers the whole frame.
    bool bad_ = false;
};

// A cursor over bytes it does not own. Each read returns false on failure, which lets the Body
// functions chain reads with && and stop at the first bad field. Since a read checks the remaining
// size before it moves, pos_ never passes the end of the frame.
class Reader {
  public:
    explicit Reader(std::span<const uint8_t> in) : in_(in) {}
    // The first reason wins, so a later failure cannot hide the original cause. It returns false
    // so that a caller can report and leave in one statement.
    bool Fail(const char* why) {
        if (error_.empty()) error_ = why;
        return false;
    }
    bool U8(uint8_t& v) {
        if (pos_ + 1 > in_.size()) return Fail("truncated frame");
        v = in_[pos_++];
        return true;
    }
    bool Bool(bool& v) {
        uint8_t b;
        if (!U8(b)) return false;
        // Accepting just 0 and 1 gives each bool a single encoding.
        if (b > 1) return Fail("bad bool");
        v = b == 1;
        return true;
    }
    bool U16(uint16_t& v) {
        if (pos_ + 2 > in_.size()) return Fail("truncated frame");
        v = static_cast<uint16_t>(in_[pos_] | (in_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }
    bool U32(uint32_t& v) {
        if (pos_ + 4 > in_.size()) return Fail("truncated frame");
        v = 0;
        // The cast comes before the shift because a byte would otherwise be promoted to a signed
        // int, and 0x80 or more shifted by 24 would reach its sign bit.
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return true;
    }
    bool U64(uint64_t& v) {
        if (pos_ + 8 > in_.size()) return Fail("truncated frame");
        v = 0;
        // Shifts here go up to 56, so each byte has to be widened to 64 bits first.
        for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(in_[pos_ + i]) << (8 * i);
        pos_ += 8;
        return true;
    }
    bool I32(int32_t& v) {
        uint32_t u;
        if (!U32(u)) return false;
        // Undoes the cast made in Writer::I32: 0xFFFFFFFF becomes -1.
        v = static_cast<int32_t>(u);
        return true;
    }
    // Every 32-bit pattern is a float, NaN and the infinities included, so the one way to fail is
    // to run out of bytes.
    bool F32(float& v) {
        uint32_t u;
        if (!U32(u)) return false;
        v = std::bit_cast<float>(u);
        return true;
    }
    bool F64(double& v) {
        uint64_t u;
        if (!U64(u)) return false;
        v = std::bit_cast<double>(u);
        return true;
    }
    // The string gets its own copy of the bytes and may contain zero bytes, because the length
    // comes from the prefix and not from a terminator.
    bool Str(std::string& s, size_t bound) {
        uint16_t n;
        if (!U16(n)) return false;
        if (n > bound) return Fail("string too long");
        if (pos_ + n > in_.size()) return Fail("truncated string");
        s.assign(reinterpret_cast<const char*>(in_.data() + pos_), n);
        pos_ += n;
        return true;
    }
    // A list count, refused when above `bound` or when the items cannot fit in what is left.
    bool Count(size_t& n, size_t bound, size_t minItemBytes) {
        uint16_t c;
        if (!U16(c)) return false;
        if (c > bound) return Fail("list too long");
        // Runs before ReadList allocates, so a short frame cannot ask for a large list: a count of
        // 100 with 4 bytes per item needs 400 bytes and is refused when 50 are left. The
        // subtraction cannot wrap because pos_ stays within the frame.
        if (static_cast<size_t>(c) * minItemBytes > in_.size() - pos_) return Fail("truncated list");
        n = c;
        return true;
    }
    bool V3(engine::Vector3& v) { return F32(v.x) && F32(v.y) && F32(v.z); }
    bool Q(engine::Quaternion& q) { return F32(q.x) && F32(q.y) && F32(q.z) && F32(q.w); }
    bool AtEnd() const { return pos_ == in_.size(); }
    const std::string& error() const { return error_; }

  private:
    std::span<const uint8_t> in_;
    size_t pos_ = 0;
    std::string error_;
};

// --- arguments -------------------------------------------------------------------------------

// A counted list: the count (refused past `bound`), then each item. On reading, the count is
// also refused when `minItemBytes` per item cannot fit in what is left of the frame.
template <class T, class WriteItem>
void WriteList(Writer& w, const std::vector<T>& items, size_t bound, WriteItem writeItem) {
    if (w.Count(items.size(), bound))
        for (const T& i : items) writeItem(i);
}
// The list takes its full size first and is then filled in place. When an item fails, the list
// keeps that size with the rest of its items at their defaults, so the caller must discard it.
template <class T, class ReadItem>
bool ReadList(Reader& r, std::vector<T>& items, size_t bound, size_t minItemBytes, ReadItem readItem) {
    size_t n;
    if (!r.Count(n, bound, minItemBytes)) return false;
    items.resize(n);
    for (auto& i : items)
        if (!readItem(i)) return false;
    return true;
}

void WriteIds(Writer& w, const std::vector<int32_t>& ids, size_t bound) {
    WriteList(w, ids, bound, [&](int32_t i) { w.I32(i); });
}
bool ReadIds(Reader& r, std::vector<int32_t>& ids, size_t bound) {
    // An id takes 4 bytes, which is the minimum handed to the count check.
    return ReadList(r, ids, bound, 4, [&](int32_t& i) { return r.I32(i); });
}

void WriteArg(Writer& w, const Arg& a) {
    // The type is settled at compile time for each alternative, and the tag is written before the
    // value so that ReadArg knows what to read. Tag and value type here must agree with the
    // matching case there.
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                w.U8(uint8_t(ArgTag::Bool));
                w.Bool(v);
            } else if constexpr (std::is_same_v<T, uint8_t>) {
                w.U8(uint8_t(ArgTag::Byte));
                w.U8(v);
            } else if constexpr (std::is_same_v<T, int32_t>) {
                w.U8(uint8_t(ArgTag::Int));
                w.I32(v);
            } else if constexpr (std::is_same_v<T, float>) {
                w.U8(uint8_t(ArgTag::Float));
                w.F32(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                w.U8(uint8_t(ArgTag::String));
                w.Str(v, MaxTextBytes);
            } else if constexpr (std::is_same_v<T, std::vector<int32_t>>) {
                w.U8(uint8_t(ArgTag::IntArray));
                WriteIds(w, v, MaxIntArrayItems);
            } else if constexpr (std::is_same_v<T, engine::Vector3>) {
                w.U8(uint8_t(ArgTag::Vector3));
                w.V3(v);
            } else {
                // A type without a branch of its own lands here, and w.Q(v) compiles only if that
                // type can be passed as a quaternion.
                w.U8(uint8_t(ArgTag::Quaternion));
                w.Q(v);
            }
        },
        a);
}

// Reads a T with `read` and stores it in `out`; `out` is left as it was when the read fails.
template <class T, class Read>
bool ReadArgAs(Arg& out, Read read) {
    T v{};
    if (!read(v)) return false;
    out = std::move(v);
    return true;
}

bool ReadArg(Reader& r, Arg& out) {
    uint8_t tag;
    if (!r.U8(tag)) return false;
    // ArgTag has a fixed underlying type, so a cast from any byte is well defined. Values with no
    // case, such as 0 or 9, leave the switch and reach the failure below it.
    switch (static_cast<ArgTag>(tag)) {
        case ArgTag::Bool:
            return ReadArgAs<bool>(out, [&](bool& v) { return r.Bool(v); });
        case ArgTag::Byte:
            return ReadArgAs<uint8_t>(out, [&](uint8_t& v) { return r.U8(v); });
        case ArgTag::Int:
            return ReadArgAs<int32_t>(out, [&](int32_t& v) { return r.I32(v); });
        case ArgTag::Float:
            return ReadArgAs<float>(out, [&](float& v) { return r.F32(v); });
        case ArgTag::String:
            return ReadArgAs<std::string>(out, [&](std::string& v) { return r.Str(v, MaxTextBytes); });
        case ArgTag::IntArray:
            return ReadArgAs<std::vector<int32_t>>(
                out, [&](std::vector<int32_t>& v) { return ReadIds(r, v, MaxIntArrayItems); });
        case ArgTag::Vector3:
            return ReadArgAs<engine::Vector3>(out, [&](engine::Vector3& v) { return r.V3(v); });
        case ArgTag::Quaternion:
            return ReadArgAs<engine::Quaternion>(out, [&](engine::Quaternion& v) { return r.Q(v); });
    }
    return r.Fail("unknown argument type");
}

void WriteArgs(Writer& w, const std::vector<Arg>& args) {
    WriteList(w, args, MaxArgs, [&](const Arg& a) { WriteArg(w, a); });
}
bool ReadArgs(Reader& r, std::vector<Arg>& args) {
    // The smallest argument is a tag plus one byte, as for a Bool or a Byte, hence 2.
    return ReadList(r, args, MaxArgs, 2, [&](Arg& a) { return ReadArg(r, a); });
}

// The value count is written even when there are no values, so a mirror state takes at least 12 +
// 16 + 2 = 30 bytes.
void WriteMirror(Writer& w, const MirrorState& s) {
    w.V3(s.position);
    w.Q(s.rotation);
    WriteList(w, s.values, MaxMirrorValues, [&](float f) { w.F32(f); });
}
bool ReadMirror(Reader& r, MirrorState& s) {
    return r.V3(s.position) && r.Q(s.rotation) &&
           ReadList(r, s.values, MaxMirrorValues, 4, [&](float& f) { return r.F32(f); });
}

void WriteRoom(Writer& w, const RoomInfo& i) {
    w.Str(i.name, MaxNameBytes);
    w.Bool(i.open);
    w.Bool(i.visible);
    w.U16(i.players);
    w.U16(i.maxPlayers);
}
bool ReadRoom(Reader& r, RoomInfo& i) {
    return r.Str(i.name, MaxNameBytes) && r.Bool(i.open) && r.Bool(i.visible) && r.U16(i.players) &&
           r.U16(i.maxPlayers);
}

// A one-byte enum whose values run from 0 to `last`; anything above is refused with `why`.
template <class E>
bool ReadEnum(Reader& r, E& out, E last, const char* why) {
    uint8_t v;
    if (!r.U8(v)) return false;
    // The range is checked on the raw byte, so the enum never holds a number above `last`.
    if (v > uint8_t(last)) return r.Fail(why);
    out = static_cast<E>(v);
    return true;
}
// PolicyViolation is the highest code accepted from a frame. A code numbered above it is refused
// until this limit is raised.
bool ReadCode(Reader& r, ErrorCode& c) {
    return ReadEnum(r, c, ErrorCode::PolicyViolation, "unknown error code");
}
// The same rule applies here: a target group numbered above OthersBuffered needs this limit moved.
bool ReadTarget(Reader& r, RemoteTarget& t) {
    return ReadEnum(r, t, RemoteTarget::OthersBuffered, "unknown target group");
}

// --- messages --------------------------------------------------------------------------------

void Body(Writer& w, const msg::Hello& m) {
    w.Str(m.version, MaxNameBytes);
    w.U64(m.methodTable);
}
// && evaluates from left to right and stops at the first failure, so the order of the operands is
// the order of the fields on the wire. This holds for all the reading overloads below.
bool Body(Reader& r, msg::Hello& m) {
    return r.Str(m.version, MaxNameBytes) && r.U64(m.methodTable);
}
void Body(Writer& w, const msg::CreateRoom& m) {
    w.Str(m.name, MaxNameBytes);
    w.U16(m.maxPlayers);
    w.Bool(m.visible);
    w.Bool(m.open);
    w.U32(m.requestId);
}
bool Body(Reader& r, msg::CreateRoom& m) {
    return r.Str(m.name, MaxNameBytes) && r.U16(m.maxPlayers) && r.Bool(m.visible) && r.Bool(m.open) &&
           r.U32(m.requestId);
}
void Body(Writer& w, const msg::JoinRoom& m) {
    w.Str(m.name, MaxNameBytes);
    w.U32(m.requestId);
}
bool Body(Reader& r, msg::JoinRoom& m) {
    return r.Str(m.name, MaxNameBytes) && r.U32(m.requestId);
}
void Body(Writer&, const msg::LeaveRoom&) {}
// A kind without fields still needs both overloads, because the visit in EncodeInto and the
// recursion in DecodeKind call Body for every alternative. Its frame is just the two header bytes.
bool Body(Reader&, msg::LeaveRoom&) {
    return true;
}
void Body(Writer& w, const msg::SetRoomOpen& m) {
    w.Bool(m.open);
}
bool Body(Reader& r, msg::SetRoomOpen& m) {
    return r.Bool(m.open);
}
void Body(Writer& w, const msg::Instantiate& m) {
    w.Str(m.path, MaxPathBytes);
    // The ids are a counted list, so the position that follows has no fixed offset and can be
    // found only by reading in order.
    WriteIds(w, m.viewIds, MaxViewIdsPerObject);
    w.V3(m.position);
    w.Q(m.rotation);
    w.Bool(m.roomObject);
}
bool Body(Reader& r, msg::Instantiate& m) {
    return r.Str(m.path, MaxPathBytes) && ReadIds(r, m.viewIds, MaxViewIdsPerObject) && r.V3(m.position) &&
           r.Q(m.rotation) && r.Bool(m.roomObject);
}
void Body(Writer& w, const msg::Destroy& m) {
    w.I32(m.viewId);
}
bool Body(Reader& r, msg::Destroy& m) {
    return r.I32(m.viewId);
}
void Body(Writer& w, const msg::Rpc& m) {
    w.I32(m.viewId);
    w.U16(m.methodId);
    w.U8(uint8_t(m.target));
    // Two bools share one byte: ranLocally is bit 0 and replaceBuffered is bit 1. Both set gives
    // 3, replaceBuffered alone gives 2.
    w.U8(static_cast<uint8_t>((m.ranLocally ? 1 : 0) | (m.replaceBuffered ? 2 : 0)));
    WriteArgs(w, m.args);
}
bool Body(Reader& r, msg::Rpc& m) {
    uint8_t flags = 0;
    if (!(r.I32(m.viewId) && r.U16(m.methodId) && ReadTarget(r, m.target) && r.U8(flags))) return false;
    // Any value above 3 has a bit set that neither flag uses. Refusing it keeps a newly added flag
    // from being silently ignored by a reader that does not know it.
    if (flags > 3) return r.Fail("bad call flags");
    m.ranLocally = (flags & 1) != 0;
    m.replaceBuffered = (flags & 2) != 0;
    return ReadArgs(r, m.args);
}
void Body(Writer& w, const msg::Mirror& m) {
    w.I32(m.viewId);
    w.U32(m.sequence);
    WriteMirror(w, m.state);
}
bool Body(Reader& r, msg::Mirror& m) {
    return r.I32(m.viewId) && r.U32(m.sequence) && ReadMirror(r, m.state);
}
void Body(Writer& w, const msg::Ping& m) {
    w.F64(m.clientTime);
}
bool Body(Reader& r, msg::Ping& m) {
    return r.F64(m.clientTime);
}
void Body(Writer& w, const msg::Welcome& m) {
    w.U32(m.maxFrameBytes);
}
bool Body(Reader& r, msg::Welcome& m) {
    return r.U32(m.maxFrameBytes);
}
void Body(Writer& w, const msg::RoomList& m) {
    WriteList(w, m.rooms, MaxListedRooms, [&](const RoomInfo& i) { WriteRoom(w, i); });
}
bool Body(Reader& r, msg::RoomList& m) {
    // The smallest room is 8 bytes: 2 for an empty name's length, 1 + 1 for the bools and 2 + 2
    // for the player counts. This number has to follow any change to WriteRoom.
    return ReadList(r, m.rooms, MaxListedRooms, 8, [&](RoomInfo& i) { return ReadRoom(r, i); });
}
void Body(Writer& w, const msg::JoinedRoom& m) {
    WriteRoom(w, m.room);
    w.I32(m.localActor);
    w.I32(m.masterActor);
    WriteIds(w, m.actors, MaxActorsListed);
    w.I32(m.firstViewId);
    w.U32(m.requestId);
}
bool Body(Reader& r, msg::JoinedRoom& m) {
    return ReadRoom(r, m.room) && r.I32(m.localActor) && r.I32(m.masterActor) &&
           ReadIds(r, m.actors, MaxActorsListed) && r.I32(m.firstViewId) && r.U32(m.requestId);
}
// The part shared by JoinFailed, CreateFailed and Error, for any type with `code` and `message`.
// The first two append their request id after it.
template <class T>
void FailureBody(Writer& w, const T& m) {
    w.U8(uint8_t(m.code));
    w.Str(m.message, MaxTextBytes);
}
template <class T>
bool FailureBody(Reader& r, T& m) {
    return ReadCode(r, m.code) && r.Str(m.message, MaxTextBytes);
}
void Body(Writer& w, const msg::JoinFailed& m) {
    FailureBody(w, m);
    w.U32(m.requestId);
}
bool Body(Reader& r, msg::JoinFailed& m) {
    return FailureBody(r, m) && r.U32(m.requestId);
}
void Body(Writer& w, const msg::CreateFailed& m) {
    FailureBody(w, m);
    w.U32(m.requestId);
}
bool Body(Reader& r, msg::CreateFailed& m) {
    return FailureBody(r, m) && r.U32(m.requestId);
}
// Unlike the two failures above, this kind carries no request id, so the shared part is the whole
// body.
void Body(Writer& w, const msg::Error& m) {
    FailureBody(w, m);
}
bool Body(Reader& r, msg::Error& m) {
    return FailureBody(r, m);
}
void Body(Writer&, const msg::LeftRoom&) {}
bool Body(Reader&, msg::LeftRoom&) {
    return true;
}
void Body(Writer& w, const msg::PlayerEntered& m) {
    w.I32(m.actor);
}
bool Body(Reader& r, msg::PlayerEntered& m) {
    return r.I32(m.actor);
}
void Body(Writer& w, const msg::PlayerLeft& m) {
    w.I32(m.actor);
}
bool Body(Reader& r, msg::PlayerLeft& m) {
    return r.I32(m.actor);
}
void Body(Writer& w, const msg::MasterSwitched& m) {
    w.I32(m.masterActor);
}
bool Body(Reader& r, msg::MasterSwitched& m) {
    return r.I32(m.masterActor);
}
void Body(Writer& w, const msg::RoomOpenChanged& m) {
    w.Bool(m.open);
}
bool Body(Reader& r, msg::RoomOpenChanged& m) {
    return r.Bool(m.open);
}
// Starts with the same fields in the same order as Instantiate, then adds owner and creator.
void Body(Writer& w, const msg::Instantiated& m) {
    w.Str(m.path, MaxPathBytes);
    WriteIds(w, m.viewIds, MaxViewIdsPerObject);
    w.V3(m.position);
    w.Q(m.rotation);
    w.Bool(m.roomObject);
    w.I32(m.owner);
    w.I32(m.creator);
}
bool Body(Reader& r, msg::Instantiated& m) {
    return r.Str(m.path, MaxPathBytes) && ReadIds(r, m.viewIds, MaxViewIdsPerObject) && r.V3(m.position) &&
           r.Q(m.rotation) && r.Bool(m.roomObject) && r.I32(m.owner) && r.I32(m.creator);
}
void Body(Writer& w, const msg::Destroyed& m) {
    w.I32(m.viewId);
}
bool Body(Reader& r, msg::Destroyed& m) {
    return r.I32(m.viewId);
}
// Not the layout of Rpc with a sender added: there is no flags byte, and the two sender facts are
// separate bool bytes placed before the arguments.
void Body(Writer& w, const msg::RpcEvent& m) {
    w.I32(m.viewId);
    w.U16(m.methodId);
    w.U8(uint8_t(m.target));
    w.I32(m.sender);
    w.Bool(m.senderWasMaster);
    w.Bool(m.senderControlled);
    WriteArgs(w, m.args);
}
bool Body(Reader& r, msg::RpcEvent& m) {
    return r.I32(m.viewId) && r.U16(m.methodId) && ReadTarget(r, m.target) && r.I32(m.sender) &&
           r.Bool(m.senderWasMaster) && r.Bool(m.senderControlled) && ReadArgs(r, m.args);
}
// The sender sits between the view id and the sequence, so this body cannot reuse the one for
// Mirror.
void Body(Writer& w, const msg::MirrorEvent& m) {
    w.I32(m.viewId);
    w.I32(m.sender);
    w.U32(m.sequence);
    WriteMirror(w, m.state);
}
bool Body(Reader& r, msg::MirrorEvent& m) {
    return r.I32(m.viewId) && r.I32(m.sender) && r.U32(m.sequence) && ReadMirror(r, m.state);
}
void Body(Writer& w, const msg::Pong& m) {
    w.F64(m.clientTime);
    w.F64(m.serverTime);
}
bool Body(Reader& r, msg::Pong& m) {
    return r.F64(m.clientTime) && r.F64(m.serverTime);
}
// Smallest mirror on the wire: view id, sequence, position, rotation, value count.
constexpr size_t MinMirrorBytes = 4 + 4 + 12 + 16 + 2;
// Each item is a Mirror body without a version or kind byte of its own, so a change to the Mirror
// layout changes both batch kinds as well and must be matched in MinMirrorBytes.
void Body(Writer& w, const msg::MirrorBatch& m) {
    WriteList(w, m.mirrors, MaxMirrorsPerBatch, [&](const msg::Mirror& i) { Body(w, i); });
}
bool Body(Reader& r, msg::MirrorBatch& m) {
    // MinMirrorBytes adds up to 38, so a count of 10 is refused unless at least 380 bytes remain.
    return ReadList(r, m.mirrors, MaxMirrorsPerBatch, MinMirrorBytes,
                    [&](msg::Mirror& i) { return Body(r, i); });
}
// The sender is written once for the whole batch; the items are plain mirrors.
void Body(Writer& w, const msg::MirrorBatchEvent& m) {
    w.I32(m.sender);
    WriteList(w, m.mirrors, MaxMirrorsPerBatch, [&](const msg::Mirror& i) { Body(w, i); });
}
bool Body(Reader& r, msg::MirrorBatchEvent& m) {
    return r.I32(m.sender) && ReadList(r, m.mirrors, MaxMirrorsPerBatch, MinMirrorBytes,
                                       [&](msg::Mirror& i) { return Body(r, i); });
}

// Turns a run-time index into a compile-time type by trying I = 0, 1, 2 and so on. For index 2 the
// first two steps fall through, and the third builds alternative 2 and reads its body. `out` is
// set only after the body was read in full.
template <size_t I>
bool DecodeKind(size_t index, Reader& r, std::optional<Message>& out) {
    // This must be a compile-time test: it ends the recursion, and std::variant_alternative_t does
    // not compile for an index past the last alternative.
    if constexpr (I < KindCount) {
        if (index == I) {
            std::variant_alternative_t<I, Message> m;
            if (!Body(r, m)) return false;
            out = std::move(m);
            return true;
        }
        return DecodeKind<I + 1>(index, r, out);
    } else {
        return r.Fail("unknown message kind");
    }
}

// Writes the frame; false when a field exceeded its bound (and was cut to it).
bool EncodeInto(const Message& m, std::vector<uint8_t>& out) {
    // Room for a small frame without repeated growth; longer frames still grow as needed.
    out.reserve(64);
    Writer w(out);
    w.U8(ProtocolVersion);
    // Index 0 is sent as kind 1, which leaves 0 free to be refused by Decode.
    w.U8(static_cast<uint8_t>(m.index() + 1));
    std::visit([&](const auto& body) { Body(w, body); }, m);
    return !w.bad();
}

// Indexed by the variant's position, so a name must stand at the same place as its alternative in
// Message.
const char* const MessageNames[] = {
    "Hello",         "CreateRoom",  "JoinRoom",       "LeaveRoom",
    "SetRoomOpen",   "Instantiate", "Destroy",        "Rpc",
    "Mirror",        "Ping",        "Welcome",        "RoomList",
    "JoinedRoom",    "JoinFailed",  "CreateFailed",   "LeftRoom",
    "PlayerEntered", "PlayerLeft",  "MasterSwitched", "RoomOpenChanged",
    "Instantiated",  "Destroyed",   "RpcEvent",       "MirrorEvent",
    "Pong",          "Error",       "MirrorBatch",    "MirrorBatchEvent",
};
// Stops the build when a kind is added without a name. It compares the counts alone, so two
// swapped names would still pass.
static_assert(std::size(MessageNames) == KindCount);

}  // namespace

// The switch has no default, which lets a compiler warn about an enumerator without a case. A
// number outside the enum gives "?" rather than a null pointer.
const char* RemoteTargetName(RemoteTarget target) {
    switch (target) {
        case RemoteTarget::All:
            return "All";
        case RemoteTarget::Others:
            return "Others";
        case RemoteTarget::MasterClient:
            return "MasterClient";
        case RemoteTarget::AllBuffered:
            return "AllBuffered";
        case RemoteTarget::OthersBuffered:
            return "OthersBuffered";
    }
    return "?";
}

const char* ErrorCodeName(ErrorCode code) {
    switch (code) {
        case ErrorCode::None:
            return "None";
        case ErrorCode::GameDoesNotExist:
            return "GameDoesNotExist";
        case ErrorCode::GameFull:
            return "GameFull";
        case ErrorCode::GameClosed:
            return "GameClosed";
        case ErrorCode::GameIdAlreadyExists:
            return "GameIdAlreadyExists";
        case ErrorCode::InvalidOperation:
            return "InvalidOperation";
        case ErrorCode::InvalidArgument:
            return "InvalidArgument";
        case ErrorCode::ServerFull:
            return "ServerFull";
        case ErrorCode::ProtocolMismatch:
            return "ProtocolMismatch";
        case ErrorCode::PolicyViolation:
            return "PolicyViolation";
        case ErrorCode::Timeout:
            return "Timeout";
    }
    return "?";
}

// Compares floats by their bits instead of by value: 0.0 and -0.0 differ, while a NaN equals a NaN
// with the same bits. The types must match too, so a byte 1 is not equal to an int 1.
bool ArgBitsEqual(const Arg& a, const Arg& b) {
    if (a.index() != b.index()) return false;
    auto fb = [](float f) { return std::bit_cast<uint32_t>(f); };
    // std::get cannot throw here or below, because both arguments are known to hold the same
    // alternative.
    if (auto* f = std::get_if<float>(&a)) return fb(*f) == fb(std::get<float>(b));
    if (auto* v = std::get_if<engine::Vector3>(&a)) {
        auto& w = std::get<engine::Vector3>(b);
        return fb(v->x) == fb(w.x) && fb(v->y) == fb(w.y) && fb(v->z) == fb(w.z);
    }
    if (auto* q = std::get_if<engine::Quaternion>(&a)) {
        auto& p = std::get<engine::Quaternion>(b);
        return fb(q->x) == fb(p.x) && fb(q->y) == fb(p.y) && fb(q->z) == fb(p.z) && fb(q->w) == fb(p.w);
    }
    // Reached by the types without floats, for which ordinary equality is already exact.
    return a == b;
}

const char* MessageName(const Message& m) {
    return MessageNames[m.index()];
}

// Gives no bytes at all when a field is over its bound, even though a frame was built. `error` may
// be null if the caller does not need the text, which names the kind but not the field.
std::optional<std::vector<uint8_t>> EncodeChecked(const Message& m, std::string* error) {
    std::vector<uint8_t> out;
    if (!EncodeInto(m, out)) {
        if (error) *error = std::string(MessageName(m)) + ": a field exceeds its bound";
        return std::nullopt;
    }
    return out;
}

// Ignores the result of EncodeInto, so an exceeded bound goes unreported; EncodeChecked is the
// variant that tells the caller.
std::vector<uint8_t> Encode(const Message& m) {
    std::vector<uint8_t> out;
    EncodeInto(m, out);
    return out;
}

// Checks run from the cheapest outward: size, header, version, kind, body, end. `message` is set
// only when all of them pass; otherwise `error` holds the reason. A frame of exactly maxFrameBytes
// is accepted. The frame has to stay alive just for the call, since strings and lists are copied
// out of it.
DecodeResult Decode(std::span<const uint8_t> frame, size_t maxFrameBytes) {
    DecodeResult result;
    if (frame.size() > maxFrameBytes) {
        result.error = "frame exceeds the size limit";
        return result;
    }
    Reader r(frame);
    uint8_t version = 0, kind = 0;
    if (!r.U8(version) || !r.U8(kind)) {
        result.error = "truncated header";
        return result;
    }
    // Tested before the kind, because the meaning of the kind byte and of everything after it
    // depends on the version.
    if (version != ProtocolVersion) {
        result.error = "protocol version mismatch";
        return result;
    }
    // Kind 0 has to be caught here: the index passed on is kind - 1, which would turn into a huge
    // size_t.
    if (kind == 0 || kind > KindCount) {
        result.error = "unknown message kind";
        return result;
    }
    std::optional<Message> m;
    if (!DecodeKind<0>(kind - 1, r, m)) {
        // The Reader's own reason is preferred; the general text covers a failure that left none.
        result.error = r.error().empty() ? "malformed frame" : r.error();
        return result;
    }
    // A body that ends before its frame does is refused, so extra fields or a layout mismatch that
    // leaves bytes over do not pass unnoticed.
    if (!r.AtEnd()) {
        result.error = "trailing bytes";
        return result;
    }
    result.message = std::move(m);
    return result;
}

}  // namespace net
