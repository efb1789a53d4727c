#include "net/enet/EnetRoomHost.h"

#include "net/enet/EnetClientTransport.h"

#include <enet/enet.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <unordered_map>
#include <vector>

namespace net {

namespace {

// What ENet holds for one peer. Shared by the host's entry for the peer and by every packet
// handed to ENet for it, since ENet may release packets after the peer has gone.
struct Ledger {
    size_t frames = 0;
    size_t bytes = 0;
    uint32_t refs = 1;
};

void Unref(Ledger* ledger) {
    if (--ledger->refs == 0) delete ledger;
}

// The user data of each packet: the frame it points into and the ledger it counts for.
struct PacketRef {
    Frame frame;
    Ledger* ledger;
};

void ReleasePacket(ENetPacket* packet) {
    auto* ref = static_cast<PacketRef*>(packet->userData);
    if (!ref) return;
    packet->userData = nullptr;
    ref->ledger->frames -= 1;
    ref->ledger->bytes -= packet->dataLength;
    Unref(ref->ledger);
    delete ref;
}

}  // namespace

struct EnetRoomHost::Impl {
    struct Entry {
        ENetPeer* peer;
        Ledger* ledger;
    };
    ENetHost* host = nullptr;
    bool initialized = false;
    PeerId nextPeer = 1;
    uint64_t serviceErrors = 0;
    std::unordered_map<PeerId, Entry> peers;
    std::vector<OutFrame> frames;  // reused by every tick
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point tickStart = start;

    double Now() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    static PeerId IdOf(ENetPeer* peer) {
        return static_cast<PeerId>(reinterpret_cast<uintptr_t>(peer->data));
    }
    void Forget(PeerId id) {
        auto it = peers.find(id);
        if (it == peers.end()) return;
        it->second.peer->data = nullptr;
        Unref(it->second.ledger);
        peers.erase(it);
    }
    // Hands one shared frame to ENet without copying it.
    static void Send(Entry& e, const OutFrame& f) {
        enet_uint32 flags = ENET_PACKET_FLAG_NO_ALLOCATE;
        if (f.channel == Channel::Reliable) flags |= ENET_PACKET_FLAG_RELIABLE;
        ENetPacket* packet = enet_packet_create(f.frame->data(), f.frame->size(), flags);
        if (!packet) return;
        packet->userData = new PacketRef{f.frame, e.ledger};
        packet->freeCallback = ReleasePacket;
        ++e.ledger->refs;
        ++e.ledger->frames;
        e.ledger->bytes += f.frame->size();
        if (enet_peer_send(e.peer, static_cast<enet_uint8>(f.channel), packet) != 0)
            enet_packet_destroy(packet);
    }
    // Hands ENet one peer's frames of this tick: reliable ones as they are (shared, not
    // copied); unreliable ones packed into batches that each fit one datagram, since one ENet
    // command per mirror and recipient costs far more than copying its few bytes once.
    void SendAll(Entry& e) {
        const size_t limit = e.peer->mtu > 64 ? e.peer->mtu - 32 : 1024;
        size_t first = 0, size = 1;
        auto flush = [&](size_t end) {
            size_t count = 0;
            for (size_t i = first; i < end; ++i) count += frames[i].channel == Channel::Unreliable;
            if (count == 1) {
                for (size_t i = first; i < end; ++i)
                    if (frames[i].channel == Channel::Unreliable) Send(e, frames[i]);
            } else if (count > 1) {
                ENetPacket* packet = enet_packet_create(nullptr, size, 0);
                if (!packet) return;
                uint8_t* out = packet->data;
                *out++ = UnreliableBatchMarker;
                for (size_t i = first; i < end; ++i) {
                    if (frames[i].channel != Channel::Unreliable) continue;
                    const auto& bytes = frames[i].Bytes();
                    *out++ = static_cast<uint8_t>(bytes.size() & 0xff);
                    *out++ = static_cast<uint8_t>(bytes.size() >> 8);
                    std::memcpy(out, bytes.data(), bytes.size());
                    out += bytes.size();
                }
                packet->userData = new PacketRef{nullptr, e.ledger};
                packet->freeCallback = ReleasePacket;
                ++e.ledger->refs;
                ++e.ledger->frames;
                e.ledger->bytes += size;
                if (enet_peer_send(e.peer, 1, packet) != 0) enet_packet_destroy(packet);
            }
            first = end;
            size = 1;
        };
        for (size_t i = 0; i < frames.size(); ++i) {
            const OutFrame& f = frames[i];
            if (f.channel == Channel::Reliable) {
                Send(e, f);
                continue;
            }
            size_t add = 2 + f.frame->size();
            if (size + add > limit && size > 1) flush(i);
            size += add;
        }
        flush(frames.size());
    }
};

EnetRoomHost::EnetRoomHost(EnetRoomHostSettings settings, LogFn log)
    : settings_(std::move(settings)),
      log_(log),
      server_(settings_.limits, std::move(log)),
      impl_(std::make_unique<Impl>()) {}

EnetRoomHost::~EnetRoomHost() {
    if (impl_->host) {
        for (auto& [id, e] : impl_->peers) enet_peer_disconnect_now(e.peer, 0);
        enet_host_destroy(impl_->host);  // releases every packet it still held
    }
    for (auto& [id, e] : impl_->peers) Unref(e.ledger);
    impl_->peers.clear();
    if (impl_->initialized) enet_deinitialize();
}

bool EnetRoomHost::Start(std::string& error) {
    if (enet_initialize() != 0) {
        error = "ENet initialisation failed";
        return false;
    }
    impl_->initialized = true;
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, settings_.host.c_str()) != 0) {
        error = "not a numeric address: " + settings_.host;
        return false;
    }
    address.port = settings_.port;
    impl_->host = enet_host_create(&address, settings_.maxPeers, 2, 0, 0);
    if (!impl_->host) {
        error = "cannot bind " + settings_.host + ":" + std::to_string(settings_.port);
        return false;
    }
    // ENet drops a packet over this size without acknowledging it, so its sender's reliable
    // channel stalls and the room never learns why. Up to four times the room's frame limit
    // is taken in, so the room counts and logs the oversize frame and drops it acknowledged.
    impl_->host->maximumPacketSize = settings_.limits.maxFrameBytes * 4;
    return true;
}

uint16_t EnetRoomHost::Port() const {
    return impl_->host ? impl_->host->address.port : 0;
}

uint64_t EnetRoomHost::ServiceErrors() const {
    return impl_->serviceErrors;
}

void EnetRoomHost::Service(uint32_t tickMilliseconds) {
    Impl& m = *impl_;
    if (!m.host) return;
    int errorsThisTick = 0;
    // The tick's traffic is taken in once, at its end: every enet_host_service call walks all
    // of the host's peer slots to send, so calling it per arriving datagram (thousands a
    // second) costs more than the relaying itself.
    std::this_thread::sleep_until(m.tickStart + std::chrono::milliseconds(tickMilliseconds));
    m.tickStart = std::chrono::steady_clock::now();
    ENetEvent event;
    for (;;) {
        int r = enet_host_service(m.host, &event, 0);
        if (r == 0) break;
        while (r > 0) {
            double now = m.Now();
            switch (event.type) {
                case ENET_EVENT_TYPE_CONNECT: {
                    PeerId id = m.nextPeer++;
                    event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
                    enet_peer_timeout(event.peer, 0, settings_.peerTimeoutMilliseconds,
                                      settings_.peerTimeoutMilliseconds);
                    // ENet's packet throttle drops unreliable packets at random whenever the
                    // round trip wobbles; mirrors have the room's own budget instead, so the
                    // throttle never comes down (deceleration 0).
                    enet_peer_throttle_configure(event.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                                 ENET_PEER_PACKET_THROTTLE_SCALE, 0);
                    m.peers[id] = Impl::Entry{event.peer, new Ledger};
                    char ip[64] = {};
                    std::string address;
                    if (enet_address_get_host_ip(&event.peer->address, ip, sizeof ip) == 0) address = ip;
                    server_.PeerConnected(id, now, address);
                    break;
                }
                case ENET_EVENT_TYPE_RECEIVE: {
                    PeerId id = Impl::IdOf(event.peer);
                    if (m.peers.count(id))
                        server_.Receive(
                            id, std::span<const uint8_t>(event.packet->data, event.packet->dataLength),
                            event.channelID == 0 ? Channel::Reliable : Channel::Unreliable, now);
                    enet_packet_destroy(event.packet);
                    break;
                }
                case ENET_EVENT_TYPE_DISCONNECT: {
                    PeerId id = Impl::IdOf(event.peer);
                    if (m.peers.count(id)) {
                        m.Forget(id);
                        server_.PeerDisconnected(id);
                    }
                    event.peer->data = nullptr;
                    break;
                }
                case ENET_EVENT_TYPE_NONE:
                    break;
            }
            r = enet_host_check_events(m.host, &event);
        }
        if (r < 0) {
            // A datagram larger than ENet's buffer, mostly; a flood of them must not flood the log.
            ++m.serviceErrors;
            log_.Write(engine::LogLevel::Error, "enet service", 0, m.Now(),
                       "roomd: ENet service failed (oversized or unreadable datagram)");
            if (++errorsThisTick > 4096) break;  // bounded: the next tick reads on
        }
    }
    log_.Flush(m.Now());

    for (auto& [id, e] : m.peers) server_.ReportTransportBacklog(id, e.ledger->frames, e.ledger->bytes);
    server_.Tick(m.Now());
    for (auto& [id, e] : m.peers) {
        size_t held = e.ledger->bytes;
        size_t budget = held < settings_.transportWindowBytes ? settings_.transportWindowBytes - held : 0;
        m.frames.clear();
        server_.TakeOutgoing(id, m.frames, budget);
        m.SendAll(e);
        server_.ReportTransportBacklog(id, e.ledger->frames, e.ledger->bytes);
    }
    m.frames.clear();
    for (PeerId id : server_.TakeDisconnects()) {
        auto it = m.peers.find(id);
        if (it == m.peers.end()) continue;
        ENetPeer* peer = it->second.peer;
        // The frames the room had queued before the drop (an Error saying why) go out first.
        m.frames.clear();
        server_.TakeOutgoing(id, m.frames);
        for (auto& f : m.frames) Impl::Send(it->second, f);
        m.frames.clear();
        enet_peer_disconnect_later(peer, 0);
        m.Forget(id);
    }
    enet_host_flush(m.host);
}

}  // namespace net
