// The wire protocol: every message kind round-trips, floats keep their bits, and the decoder
// refuses broken frames with a reason instead of crashing.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "net/Protocol.h"
#include "tests/net/MethodIds.h"

namespace net {
namespace {
using test::Mid;
using test::MName;

// Gives the sample set shared by the round-trip and truncation tests. Each message kind needs at
// least one entry, and order matters: the round-trip test reads the entry at index 7 as an Rpc
// carrying allTypes, so add new samples after it.
std::vector<Message> Samples() {
    // A NaN with extra payload bits set. NaN never equals itself, so only a comparison of bits can
    // show that it survived.
    const float nanBits = std::bit_cast<float>(0x7fc01234u);
    // Order matters here too: the round-trip test expects the negative zero at index 3.
    std::vector<Arg> allTypes = {true,
                                 uint8_t{255},
                                 int32_t{-2147483647 - 1},
                                 -0.0f,
                                 nanBits,
                                 std::string("n\xc3\xa4me <b>"),
                                 std::vector<int32_t>{1, -2, 3},
                                 engine::Vector3{1.5f, -0.0f, 3e38f},
                                 engine::Quaternion{0, 0.7071068f, 0, 0.7071068f}};
    return {
        msg::Hello{"1.0", 0x0123456789abcdefull},
        msg::CreateRoom{"GameRoomABCDEFGHIJ", 100, true, false, 7},
        msg::JoinRoom{"R", 0xfffffffeu},
        msg::LeaveRoom{},
        msg::SetRoomOpen{false},
        msg::Instantiate{"GameProps/Weapons/AKM", {200001, 200002}, {1, 2, 3}, {0, 0, 0, 1}, true},
        msg::Destroy{200001},
        msg::Rpc{5, Mid("SetAliveCount"), RemoteTarget::OthersBuffered, true, allTypes},
        msg::Rpc{5, Mid("ShootEffect"), RemoteTarget::All, false, {}},
        msg::Mirror{7, 0xffffffffu, {{1, 2, 3}, {0, 0, 0, 1}, {0.25f, nanBits}}},
        msg::Ping{12.5},
        msg::Welcome{16384},
        msg::RoomList{{{"A", true, true, 3, 100}, {"B", false, false, 0, 1}}},
        msg::JoinedRoom{{"A", true, true, 2, 100}, 2, 1, {1, 2}, 3},
        msg::JoinFailed{ErrorCode::GameFull, "room full", 4},
        msg::CreateFailed{ErrorCode::GameIdAlreadyExists, "exists", 5},
        msg::LeftRoom{},
        msg::PlayerEntered{3},
        msg::PlayerLeft{1},
        msg::MasterSwitched{2},
        msg::RoomOpenChanged{false},
        msg::Instantiated{"Plane", {100001}, {0, 500, 0}, {0, 0, 0, 1}, true, 0, 1},
        msg::Destroyed{100001},
        msg::RpcEvent{100001, Mid("SetFlyPointa"), RemoteTarget::AllBuffered, 1, true, true, allTypes},
        msg::MirrorEvent{7, 2, 9, {{1, 2, 3}, {0, 0, 0, 1}, {}}},
        msg::Pong{1.0, 2.0},
        msg::Error{ErrorCode::ProtocolMismatch, "version"},
        msg::MirrorBatch{
            {{7, 1, {{1, 2, 3}, {0, 0, 0, 1}, {0.5f}}}, {8, 2, {{-0.0f, 0, 0}, {0, 1, 0, 0}, {}}}}},
        msg::MirrorBatchEvent{3, {{7, 1, {{1, 2, 3}, {0, 0, 0, 1}, {nanBits}}}}},
    };
}

TEST(ProtocolTest, EveryKindRoundTripsBitExactly) {
    auto samples = Samples();
    // One flag per alternative of the variant, so a kind added to Message without a sample fails
    // the loop over seen below.
    std::vector<bool> seen(std::variant_size_v<Message>);
    for (auto& m : samples) {
        seen[m.index()] = true;
        auto bytes = Encode(m);
        DecodeResult d = Decode(bytes);
        // ASSERT rather than EXPECT: the lines below dereference d.message, which a failed decode
        // would not provide.
        ASSERT_TRUE(d.ok()) << MessageName(m) << ": " << d.error;
        ASSERT_EQ(d.message->index(), m.index());
        // Re-encoding the decoded message gives the same bytes: every field, every float bit.
        EXPECT_EQ(Encode(*d.message), bytes) << MessageName(m);
    }
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_TRUE(seen[i]) << "no sample for kind " << i;

    // A copy, not a reference: the DecodeResult is a temporary that is gone after this statement,
    // while samples outlives the checks.
    auto rpc = std::get<msg::Rpc>(*Decode(Encode(samples[7])).message);
    const auto& original = std::get<msg::Rpc>(samples[7]);
    ASSERT_EQ(rpc.args.size(), original.args.size());
    for (size_t i = 0; i < rpc.args.size(); ++i)
        EXPECT_TRUE(ArgBitsEqual(rpc.args[i], original.args[i])) << i;
    // -0.0f == 0.0f is true, so a lost sign shows only through signbit.
    EXPECT_TRUE(std::signbit(std::get<float>(rpc.args[3])));
}

// Tries each proper prefix, from the empty frame up to one byte short. This holds only while no
// message's encoding is itself a valid frame followed by more bytes, so optional trailing fields
// would break it.
TEST(ProtocolTest, EveryTruncationIsRefused) {
    for (auto& m : Samples()) {
        auto bytes = Encode(m);
        for (size_t n = 0; n < bytes.size(); ++n) {
            DecodeResult d = Decode(std::span(bytes.data(), n));
            EXPECT_FALSE(d.ok()) << MessageName(m) << " cut at " << n;
            EXPECT_FALSE(d.error.empty());
        }
    }
}

// Each case but the empty one departs from a single valid Rpc frame in one place, so the expected
// error has one possible cause.
TEST(ProtocolTest, BrokenFramesAreRefusedWithAReason) {
    auto rpc = Encode(msg::Rpc{5, Mid("M"), RemoteTarget::All, false, {int32_t{1}}});
    struct Case {
        const char* name;
        std::vector<uint8_t> frame;
        const char* error;
    };
    // Patches a fresh copy, leaving rpc intact for the next case. For example, with(10, 30) raises
    // the argument count while only five bytes follow it, one tag and one int.
    auto with = [&](size_t at, uint8_t value) {
        auto f = rpc;
        f[at] = value;
        return f;
    };
    auto trailing = rpc;
    trailing.push_back(0);
    // Rpc layout: version, kind, view(4), method id(2), target, flags, count(2), tag, int(4).
    Case cases[] = {
        {"version", with(0, ProtocolVersion + 1), "protocol version mismatch"},
        {"kind 0", with(1, 0), "unknown message kind"},
        {"kind past the end", with(1, 200), "unknown message kind"},
        {"target group", with(8, 5), "unknown target group"},
        {"call flags", with(9, 4), "bad call flags"},
        {"argument tag", with(12, 99), "unknown argument type"},
        {"argument count beyond the bytes", with(10, 30), "truncated list"},
        {"trailing bytes", trailing, "trailing bytes"},
        {"empty", {}, "truncated header"},
    };
    for (auto& c : cases) {
        DecodeResult d = Decode(c.frame);
        EXPECT_FALSE(d.ok()) << c.name;
        // The texts are compared exactly, so rewording a decoder error means changing this table.
        EXPECT_EQ(d.error, c.error) << c.name;
    }
}

TEST(ProtocolTest, BoundsAreCheckedOnBothSides) {
    // A room name one byte over its bound: the encoder reports it, the decoder refuses it.
    std::string atBound(MaxNameBytes, 'a');
    std::string over(MaxNameBytes + 1, 'a');
    EXPECT_TRUE(EncodeChecked(msg::JoinRoom{atBound, 1}).has_value());
    std::string error;
    EXPECT_FALSE(EncodeChecked(msg::JoinRoom{over, 1}, &error).has_value());
    EXPECT_FALSE(error.empty());
    // Hand-made frame with a 65-byte room name.
    std::vector<uint8_t> f(4 + over.size() + 4, 0);
    // Built by hand because the encoder refuses such a name. The layout is version, kind, two
    // length bytes, the name, then four bytes for the last field; the frame is complete, so only
    // the name's length can be at fault.
    f[0] = ProtocolVersion;
    f[1] = 3;  // JoinRoom
    // The length fits in one byte only while MaxNameBytes is below 255; the second length byte
    // stays zero.
    f[2] = static_cast<uint8_t>(over.size());
    std::copy(over.begin(), over.end(), f.begin() + 4);
    EXPECT_EQ(Decode(f).error, "string too long");
    // Too many arguments.
    std::vector<Arg> args(MaxArgs + 1, Arg{true});
    EXPECT_FALSE(EncodeChecked(msg::Rpc{5, Mid("M"), RemoteTarget::All, false, args}).has_value());
    // The frame size limit of the caller.
    auto bytes = Encode(msg::Hello{"1.0"});
    // The limit is inclusive: a frame of exactly that size decodes.
    EXPECT_TRUE(Decode(bytes, bytes.size()).ok());
    EXPECT_EQ(Decode(bytes, bytes.size() - 1).error, "frame exceeds the size limit");
}

TEST(ProtocolTest, ViewIdRanges) {
    // Scene ids run from 1 to ViewIdRange - 1. Actor 1 then has ViewIdRange + 1 to 2 * ViewIdRange
    // - 1, and zero or negative ids belong to no actor, which gives -1.
    EXPECT_TRUE(IsSceneViewId(1));
    EXPECT_TRUE(IsSceneViewId(ViewIdRange - 1));
    EXPECT_FALSE(IsSceneViewId(ViewIdRange));
    EXPECT_EQ(ActorOfViewId(ViewIdRange + 1), 1);
    EXPECT_EQ(ActorOfViewId(2 * ViewIdRange - 1), 1);
    EXPECT_EQ(ActorOfViewId(0), -1);
    EXPECT_EQ(ActorOfViewId(-5), -1);
    // The highest actor's range still fits in an int32.
    EXPECT_LE(static_cast<int64_t>(MaxActorNumber + 1) * ViewIdRange - 1,
              std::numeric_limits<int32_t>::max());
}

}  // namespace
}  // namespace net
