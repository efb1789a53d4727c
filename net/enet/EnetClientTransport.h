#pragma once
// The client side of the UDP transport, through ENet: channel 0 reliable and ordered,
// channel 1 unreliable and sequenced (ENet drops an unreliable packet older than the last one
// received on its channel). ENet types stay inside the .cpp; game code never sees them.
//
// On channel 1 roomd may pack the state mirrors of one service tick into datagram-sized
// batches: [0xFF] then, per frame, [u16 little-endian length][frame]. 0xFF is never a protocol
// version, so a packet is a batch exactly when its first byte says so; the transport hands on
// the frames one by one, and the session never sees a batch.
//
// Test option (off by default): `dropPercent` makes the transport lose that share of the UDP
// datagrams it receives, before ENet sees them (through ENet's intercept hook), and of the
// unreliable frames it sends. Reliable traffic therefore shows loss only as ENet's resends and
// the acknowledgements they wait for; mirrors are simply lost. The draws come from a generator
// of the transport's own, seeded by `dropSeed`, so a run's losses repeat.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "net/ClientTransport.h"

namespace net {

inline constexpr uint8_t UnreliableBatchMarker = 0xFF;

inline bool IsUnreliableBatch(std::span<const uint8_t> packet) {
    return !packet.empty() && packet[0] == UnreliableBatchMarker;
}

// Calls `frame` for each frame of a batch, in order; stops at the first length that runs past
// the end (the rest is dropped). False when the batch was cut short.
template <class F>
bool SplitUnreliableBatch(std::span<const uint8_t> packet, F&& frame) {
    size_t pos = 1;
    while (pos < packet.size()) {
        if (pos + 2 > packet.size()) return false;
        size_t len = static_cast<size_t>(packet[pos]) | (static_cast<size_t>(packet[pos + 1]) << 8);
        pos += 2;
        if (len == 0 || len > packet.size() - pos) return false;
        frame(packet.subspan(pos, len));
        pos += len;
    }
    return true;
}

struct EnetClientSettings {
    std::string host = "127.0.0.1";
    uint16_t port = 5055;
    // ENet's peer time-outs: a link with no acknowledgement for this long is lost.
    uint32_t timeoutMilliseconds = 10000;
    size_t maxFrameBytes = 64 * 1024;  // larger packets from the server are refused by ENet
    double dropPercent = 0;            // test option: datagrams lost on purpose, 0-100
    uint64_t dropSeed = 1;
};

class EnetClientTransport final : public ClientTransport {
  public:
    explicit EnetClientTransport(EnetClientSettings settings);
    ~EnetClientTransport() override;
    void Open() override;
    void Send(std::vector<uint8_t> frame, Channel channel) override;
    void Poll(std::vector<TransportEvent>& out) override;
    void Flush() override;
    void Close() override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace net
