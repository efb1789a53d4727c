/*
 * Carries frames between one client and one server over ENet, with the connection state in a
 * private struct. Opening only starts the attempt; polling services ENet, notices that the
 * connection is up and turns what arrives into events. Frames sent before then wait in a queue
 * that polling empties on connection. An optional seeded loss simulation discards received
 * datagrams and outgoing unreliable frames.
 */
#include "net/enet/EnetClientTransport.h"

#include <enet/enet.h>

#include <deque>

namespace net {

// A non-null host means an attempt is under way or a connection is up; connected tells the two
// apart.
struct EnetClientTransport::Impl {
    EnetClientSettings settings;
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool initialized = false;
    bool connected = false;
    bool failed = false;  // the attempt failed before any packet went out
    std::deque<std::pair<std::vector<uint8_t>, Channel>> held;  // sent before the connection was up
    uint64_t dropState = 0;                                     // splitmix64 state of the drop draws
    uint64_t dropThreshold = 0;                                 // a draw below it loses the datagram

    // A zero threshold returns before the state advances. Otherwise both directions draw from one
    // sequence, so the outcome depends on the seed and on the order of sends and receives.
    bool DrawDrop() {
        if (dropThreshold == 0) return false;
        uint64_t z = (dropState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return z < dropThreshold;
    }
    // ENet's hook for every received datagram: 1 swallows it. The host has one peer, whose user
    // data is this transport, so no state lives outside it.
    static int Intercept(ENetHost* host, ENetEvent*) {
        auto* self = host->peerCount > 0 ? static_cast<Impl*>(host->peers[0].data) : nullptr;
        return self && self->DrawDrop() ? 1 : 0;
    }

    void SendNow(const std::vector<uint8_t>& frame, Channel channel) {
        // Reliable frames skip the draw: one discarded here would never reach ENet, which could
        // not resend it.
        if (channel == Channel::Unreliable && DrawDrop()) return;
        ENetPacket* packet = enet_packet_create(frame.data(), frame.size(),
                                                channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        // ENet owns the packet only once the send succeeds; after a failure it must be destroyed
        // here.
        if (packet && enet_peer_send(peer, static_cast<enet_uint8>(channel), packet) != 0)
            enet_packet_destroy(packet);
    }
    // Works from any partly opened state. The host goes before the library is shut down, and the
    // flag keeps each initialize paired with one deinitialize.
    void Destroy() {
        if (host) enet_host_destroy(host);
        host = nullptr;
        peer = nullptr;
        connected = false;
        if (initialized) enet_deinitialize();
        initialized = false;
    }
};

EnetClientTransport::EnetClientTransport(EnetClientSettings settings) : impl_(std::make_unique<Impl>()) {
    impl_->settings = std::move(settings);
    double p = impl_->settings.dropPercent;
    // The chance is scaled to 64 bits: 25 percent gives 2^62, and a quarter of all draws fall
    // below it. 100 percent would give 2^64, which does not fit, so it takes the largest value
    // instead.
    if (p > 0 && p <= 100)  // anything else (NaN included) leaves the option off
        impl_->dropThreshold = p >= 100 ? ~0ull : static_cast<uint64_t>(p / 100.0 * 18446744073709551616.0);
    impl_->dropState = impl_->settings.dropSeed;
}

EnetClientTransport::~EnetClientTransport() {
    Close();
}

void EnetClientTransport::Open() {
    Impl& m = *impl_;
    if (m.host) return;
    if (enet_initialize() != 0) {
        m.failed = true;
        return;
    }
    m.initialized = true;
    // No bound address, one peer, two channels and no bandwidth limits.
    m.host = enet_host_create(nullptr, 1, 2, 0, 0);
    ENetAddress address{};
    if (!m.host || enet_address_set_host(&address, m.settings.host.c_str()) != 0) {
        m.Destroy();
        m.failed = true;
        return;
    }
    m.host->maximumPacketSize = m.settings.maxFrameBytes;
    address.port = m.settings.port;
    m.peer = enet_host_connect(m.host, &address, 2, 0);
    if (!m.peer) {
        m.Destroy();
        m.failed = true;
        return;
    }
    // Equal minimum and maximum make ENet give up once a reliable packet has gone unacknowledged
    // that long; the connect request counts too.
    enet_peer_timeout(m.peer, 0, m.settings.timeoutMilliseconds, m.settings.timeoutMilliseconds);
    if (m.dropThreshold > 0) {
        m.peer->data = &m;
        m.host->intercept = &Impl::Intercept;
    }
}

void EnetClientTransport::Send(std::vector<uint8_t> frame, Channel channel) {
    Impl& m = *impl_;
    if (!m.host) return;
    if (!m.connected) {
        m.held.emplace_back(std::move(frame), channel);
        return;
    }
    m.SendNow(frame, channel);
}

void EnetClientTransport::Poll(std::vector<TransportEvent>& out) {
    Impl& m = *impl_;
    // A failure in Open is reported here, once, as a disconnect that was never connected.
    if (m.failed) {
        m.failed = false;
        out.push_back(TransportEvent{TransportEvent::Kind::Disconnected, Channel::Reliable, {}, false});
        return;
    }
    if (!m.host) return;
    ENetEvent event;
    // The zero timeout keeps this from blocking; the loop runs until no event is left.
    while (m.host && enet_host_service(m.host, &event, 0) > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                m.connected = true;
                out.push_back(TransportEvent{TransportEvent::Kind::Connected, Channel::Reliable, {}, true});
                // Held frames go out in the order they were sent, ahead of any later Send.
                for (auto& [frame, channel] : m.held) m.SendNow(frame, channel);
                m.held.clear();
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                Channel channel = event.channelID == 0 ? Channel::Reliable : Channel::Unreliable;
                std::span<const uint8_t> data(event.packet->data, event.packet->dataLength);
                if (channel == Channel::Unreliable && IsUnreliableBatch(data)) {
                    // A bad batch loses only its own mirrors, like a lost datagram.
                    SplitUnreliableBatch(data, [&](std::span<const uint8_t> frame) {
                        out.push_back(TransportEvent{TransportEvent::Kind::Frame, channel,
                                                     std::vector<uint8_t>(frame.begin(), frame.end()), true});
                    });
                } else {
                    out.push_back(TransportEvent{TransportEvent::Kind::Frame, channel,
                                                 std::vector<uint8_t>(data.begin(), data.end()), true});
                }
                // The packet belongs to the receiver, and the events above hold copies of its
                // bytes.
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                // Read before Destroy clears it, so the event can tell a lost connection from a
                // failed attempt.
                bool was = m.connected;
                m.peer = nullptr;
                m.Destroy();
                out.push_back(TransportEvent{TransportEvent::Kind::Disconnected, Channel::Reliable, {}, was});
                return;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
}

void EnetClientTransport::Flush() {
    if (impl_->host) enet_host_flush(impl_->host);
}

// Produces no event, and does nothing when already closed.
void EnetClientTransport::Close() {
    Impl& m = *impl_;
    if (!m.host) return;
    if (m.peer && m.connected) {
        // Queued frames (a LeaveRoom, say) go on the wire before the disconnect command;
        // enet_peer_disconnect drops what is still queued.
        enet_host_flush(m.host);
        enet_peer_disconnect(m.peer, 0);
        // The disconnect command is only queued, and the host is destroyed next, so it must be
        // flushed now.
        enet_host_flush(m.host);
    } else if (m.peer) {
        enet_peer_reset(m.peer);
    }
    m.held.clear();
    m.Destroy();
}

}  // namespace net
