// libFuzzer target for the room logic: the input drives a few hostile peers that connect,
// drop, send well-formed requests with fields drawn from the input (ids near and inside other
// actors' ranges, huge counts, non-finite poses, every target group) or raw bytes, while the
// clock ticks and the transport drains. Requests are built and encoded here so that the
// fuzzer spends its time in the room's request handling rather than in the decoder.
//
// The parity of the last input byte picks the limits: the roomy ones, or tiny ones under which a few dozen
// requests already reach the held-inbound and mirror rate limits, outbound frame and byte
// overflows, dropped mirrors, the cache's event and byte bounds and the per-address bounds.
// Peers also connect from a shared address, and the transport's backlog and partial takes
// are drawn from the input.
//
// After every step rooms stay within their player and cache bounds and have a master; what the
// server queues decodes and fits the frame limit; once every peer has timed out no room is
// left. With BR_FUZZ_STATS set, the run prints at exit how often each limit was reached.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/RoomServer.h"

namespace {

class Input {
  public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return pos_ >= size_; }
    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
        return v;
    }
    float Float() {
        switch (Byte() % 8) {
            case 0:
                return NAN;
            case 1:
                return INFINITY;
            default:
                return static_cast<float>(static_cast<int8_t>(Byte()));
        }
    }
    std::vector<uint8_t> Bytes(size_t n) {
        std::vector<uint8_t> out;
        while (n-- > 0 && !Empty()) out.push_back(Byte());
        return out;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

constexpr net::PeerId PeerCount = 6;

// Tiny bounds: every limit is within reach of a short input.
net::RoomLimits SmallLimits() {
    net::RoomLimits limits;
    limits.maxFrameBytes = 512;
    limits.maxOutboundFrames = 12;
    limits.maxOutboundBytes = 700;
    limits.maxOutboundUnreliableBytes = 60;
    limits.inboundFramesPerSecond = 6;
    limits.maxHeldInboundBytes = 100;
    limits.inboundMirrorsPerSecond = 3;
    limits.roomInboundFramesPerSecond = 10;
    limits.livenessTimeoutSeconds = 4.0;
    limits.maxPlayersPerRoom = 4;
    limits.maxRooms = 3;
    limits.maxCachedEventsPerRoom = 6;
    limits.maxCachedBytesPerRoom = 400;
    limits.maxCachedBytesPerSender = 220;
    limits.maxPeersPerAddress = 2;
    limits.maxRoomsPerAddress = 1;
    limits.limitLoopback = true;
    return limits;
}

// Limits reached over the whole run, printed at exit when BR_FUZZ_STATS is set.
net::RoomServerStats totals;
void AddStats(const net::RoomServerStats& s) {
    totals.rateLimitedFrames += s.rateLimitedFrames;
    totals.heldInboundDisconnects += s.heldInboundDisconnects;
    totals.droppedUnreliable += s.droppedUnreliable;
    totals.overflowDisconnects += s.overflowDisconnects;
    totals.cacheRefusals += s.cacheRefusals;
    totals.addressRefusals += s.addressRefusals;
    totals.replacedCachedCalls += s.replacedCachedCalls;
    totals.uncachedBufferedCalls += s.uncachedBufferedCalls;
    totals.reusedActors += s.reusedActors;
    totals.timeoutDisconnects += s.timeoutDisconnects;
}
void PrintStats() {
    std::fprintf(
        stderr,
        "room fuzz: rate-limited %llu, held-inbound drops %llu, dropped mirrors %llu, overflow drops %llu, "
        "cache refusals %llu, address refusals %llu, replaced %llu, uncached %llu, reused actors %llu, "
        "time-outs %llu\n",
        (unsigned long long)totals.rateLimitedFrames, (unsigned long long)totals.heldInboundDisconnects,
        (unsigned long long)totals.droppedUnreliable, (unsigned long long)totals.overflowDisconnects,
        (unsigned long long)totals.cacheRefusals, (unsigned long long)totals.addressRefusals,
        (unsigned long long)totals.replacedCachedCalls, (unsigned long long)totals.uncachedBufferedCalls,
        (unsigned long long)totals.reusedActors, (unsigned long long)totals.timeoutDisconnects);
}

net::RoomLimits FuzzLimits() {
    net::RoomLimits limits;
    limits.maxFrameBytes = 512;
    limits.maxOutboundFrames = 48;
    limits.inboundFramesPerSecond = 200;
    limits.roomInboundFramesPerSecond = 400;
    limits.livenessTimeoutSeconds = 4.0;
    limits.maxPlayersPerRoom = 4;
    limits.maxRooms = 3;
    limits.maxCachedEventsPerRoom = 24;
    return limits;
}

// A view id near the interesting edges: scene views, each actor's range and its ends.
int32_t ViewId(Input& in) {
    int32_t actor = in.Byte() % 6;
    switch (in.Byte() % 6) {
        case 0:
            return actor * net::ViewIdRange;  // a range boundary (never a valid id)
        case 1:
            return (actor + 1) * net::ViewIdRange - 1;  // the last id of a range
        case 2:
            return -static_cast<int32_t>(in.Byte());
        case 3:
            return static_cast<int32_t>(in.U32());
        default:
            return actor * net::ViewIdRange + 1 + in.Byte() % 8;
    }
}

std::vector<net::Arg> Args(Input& in) {
    std::vector<net::Arg> args;
    size_t n = in.Byte() % 4;
    for (size_t i = 0; i < n; ++i) {
        switch (in.Byte() % 5) {
            case 0:
                args.emplace_back(static_cast<int32_t>(in.U32()));
                break;
            case 1:
                args.emplace_back(in.Float());
                break;
            case 2:
                args.emplace_back(std::string(in.Byte() * 2u, 'x'));  // up to the frame limit and past it
                break;
            case 3:
                args.emplace_back(std::vector<int32_t>(in.Byte(), 7));
                break;
            default:
                args.emplace_back(engine::Vector3{in.Float(), in.Float(), in.Float()});
                break;
        }
    }
    return args;
}

net::Message Request(Input& in) {
    static const char* const names[] = {"A", "B", "C", "<b>", ""};
    switch (in.Byte() % 11) {
        case 0:
            return net::msg::Hello{in.Byte() % 2 ? "v" : "w"};
        case 1:
            return net::msg::CreateRoom{names[in.Byte() % 5], static_cast<uint16_t>(in.Byte() % 7),
                                        (in.Byte() & 1) != 0, (in.Byte() & 1) != 0};
        case 2:
            return net::msg::JoinRoom{names[in.Byte() % 5]};
        case 3:
            return net::msg::LeaveRoom{};
        case 4:
            return net::msg::SetRoomOpen{(in.Byte() & 1) != 0};
        case 5: {
            net::msg::Instantiate m;
            m.path = in.Byte() % 4 ? "Prefab/P" : "";
            int32_t first = ViewId(in);
            size_t n = in.Byte() % 70;                   // past the per-object bound too
            uint32_t id = static_cast<uint32_t>(first);  // wraps instead of overflowing
            for (size_t i = 0; i < n; ++i, id += 1 + in.Byte() % 2)
                m.viewIds.push_back(static_cast<int32_t>(id));
            m.position = {in.Float(), 0, 0};
            m.roomObject = (in.Byte() & 1) != 0;
            return m;
        }
        case 6:
            return net::msg::Destroy{ViewId(in)};
        case 7: {
            net::msg::Rpc m{ViewId(in), static_cast<uint16_t>(in.Byte()),
                            static_cast<net::RemoteTarget>(in.Byte() % 5), (in.Byte() & 1) != 0, Args(in)};
            m.replaceBuffered = (in.Byte() & 3) == 0;
            return m;
        }
        case 8: {
            net::msg::Mirror m{ViewId(in), in.U32(), {}};
            m.state.position = {in.Float(), in.Float(), in.Float()};
            m.state.values.assign(in.Byte() % 4, in.Float());
            if (in.Byte() & 1) return m;
            net::msg::MirrorBatch batch;  // the mirror with copies of it for other views
            batch.mirrors.assign(in.Byte() % 8 + 1, m);
            for (auto& other : batch.mirrors) other.viewId = ViewId(in);
            return batch;
        }
        case 9:
            return net::msg::Ping{static_cast<double>(in.U32())};
        default:
            return net::msg::PlayerLeft{static_cast<int32_t>(in.Byte())};  // a server message from a client
    }
}

void Check(bool ok) {
    if (!ok) std::abort();
}

void Drain(net::RoomServer& server, net::PeerId peer, size_t maxFrameBytes, size_t budget = SIZE_MAX) {
    std::vector<net::OutFrame> frames;
    server.TakeOutgoing(peer, frames, budget);
    for (auto& f : frames) {
        Check(f.Bytes().size() <= maxFrameBytes);
        Check(net::Decode(f.Bytes(), maxFrameBytes).ok());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool stats = [] {
        if (std::getenv("BR_FUZZ_STATS")) std::atexit(PrintStats);
        return true;
    }();
    (void)stats;
    Input in(data, size);
    // The last byte also drives its step; read here only for its parity.
    const net::RoomLimits limits = size > 0 && data[size - 1] % 2 ? SmallLimits() : FuzzLimits();
    net::RoomServer server(limits);
    double now = 0;
    // Peers 1-2 share a loopback address and 3-4 another address (held to the per-address bounds
    // under the small limits); the rest have none (an in-process link).
    auto address = [](net::PeerId p) { return p <= 2 ? "127.0.0.1" : p <= 4 ? "192.0.2.1" : ""; };
    for (net::PeerId p = 1; p <= PeerCount; ++p) server.PeerConnected(p, now, address(p));
    while (!in.Empty()) {
        uint8_t op = in.Byte();
        net::PeerId peer = 1 + (op >> 4) % PeerCount;
        switch (op % 8) {
            case 0:
                if (op & 8)
                    server.ReportTransportBacklog(peer, in.Byte() % 16, in.Byte() * 8u);
                else
                    server.PeerConnected(peer, now, address(peer));
                break;
            case 1:
                server.PeerDisconnected(peer);
                break;
            case 2:
                now += in.Byte() / 16.0;
                server.Tick(now);
                (void)server.TakeDisconnects();
                break;
            case 3:
                Drain(server, peer, limits.maxFrameBytes, op & 8 ? in.Byte() * 4u : SIZE_MAX);
                break;
            case 4: {
                std::vector<uint8_t> raw = in.Bytes(in.Byte());
                server.Receive(peer, raw, net::Channel::Reliable, now);
                break;
            }
            default: {
                net::Channel channel = in.Byte() % 8 == 0 ? net::Channel::Unreliable : net::Channel::Reliable;
                server.Receive(peer, net::Encode(Request(in)), channel, now);
                break;
            }
        }
        for (const char* version : {"v", "w"})
            for (const char* name : {"A", "B", "C"}) {
                auto room = server.FindRoom(version, name);
                if (!room) continue;
                Check(room->players >= 1 && room->players <= room->maxPlayers);
                Check(server.CachedEventCount(version, name) <= limits.maxCachedEventsPerRoom);
                Check(server.CachedBytes(version, name) <= limits.maxCachedBytesPerRoom);
                int32_t master = server.MasterOf(version, name);
                Check(master >= 1);
            }
    }
    server.Tick(now + 100);
    for (net::PeerId p = 1; p <= PeerCount; ++p) Drain(server, p, limits.maxFrameBytes);
    Check(server.RoomCount() == 0);
    AddStats(server.Stats());
    return 0;
}
