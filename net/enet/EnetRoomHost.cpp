#include "net/enet/EnetRoomHost.h"

#include <enet/enet.h>

#include <chrono>
#include <unordered_map>

namespace net {

struct EnetRoomHost::Impl {
    ENetHost* host = nullptr;
    bool initialized = false;
    PeerId nextPeer = 1;
    std::unordered_map<PeerId, ENetPeer*> peers;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

    double Now() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Reliable and unreliable commands ENet holds for the peer: queued, or sent and not yet
    // acknowledged. ENet itself never bounds these lists.
    static size_t Backlog(ENetPeer* peer) {
        return enet_list_size(&peer->outgoingCommands) + enet_list_size(&peer->sentReliableCommands);
    }
    static PeerId IdOf(ENetPeer* peer) {
        return static_cast<PeerId>(reinterpret_cast<uintptr_t>(peer->data));
    }
};

EnetRoomHost::EnetRoomHost(EnetRoomHostSettings settings, LogFn log)
    : settings_(std::move(settings)),
      log_(log),
      server_(settings_.limits, log),
      impl_(std::make_unique<Impl>()) {}

EnetRoomHost::~EnetRoomHost() {
    if (impl_->host) {
        for (auto& [id, peer] : impl_->peers) enet_peer_disconnect_now(peer, 0);
        enet_host_destroy(impl_->host);
    }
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

void EnetRoomHost::Service(uint32_t timeoutMilliseconds) {
    Impl& m = *impl_;
    if (!m.host) return;
    ENetEvent event;
    int r = enet_host_service(m.host, &event, timeoutMilliseconds);
    while (r > 0) {
        double now = m.Now();
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                PeerId id = m.nextPeer++;
                event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
                enet_peer_timeout(event.peer, 0, settings_.peerTimeoutMilliseconds,
                                  settings_.peerTimeoutMilliseconds);
                m.peers[id] = event.peer;
                server_.PeerConnected(id, now);
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                PeerId id = Impl::IdOf(event.peer);
                if (m.peers.count(id))
                    server_.Receive(id,
                                    std::span<const uint8_t>(event.packet->data, event.packet->dataLength),
                                    event.channelID == 0 ? Channel::Reliable : Channel::Unreliable, now);
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                PeerId id = Impl::IdOf(event.peer);
                if (m.peers.erase(id)) server_.PeerDisconnected(id);
                event.peer->data = nullptr;
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
        r = enet_host_check_events(m.host, &event);
    }
    if (r < 0 && log_) log_(engine::LogLevel::Error, "roomd: ENet service failed");
    server_.Tick(m.Now());
    std::vector<OutFrame> frames;
    for (auto& [id, peer] : m.peers) {
        // A peer that does not keep up leaves its frames in the room's queue, whose limit then
        // drops it; moving them on would only grow ENet's lists without end.
        if (Impl::Backlog(peer) >= settings_.limits.maxOutboundFrames) continue;
        frames.clear();
        server_.TakeOutgoing(id, frames);
        for (auto& f : frames) {
            ENetPacket* packet =
                enet_packet_create(f.bytes.data(), f.bytes.size(),
                                   f.channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
            if (packet && enet_peer_send(peer, static_cast<enet_uint8>(f.channel), packet) != 0)
                enet_packet_destroy(packet);
        }
    }
    for (PeerId id : server_.TakeDisconnects()) {
        auto it = m.peers.find(id);
        if (it == m.peers.end()) continue;
        // Later: the farewell frames already queued (an Error saying why) still go out.
        enet_peer_disconnect_later(it->second, 0);
        it->second->data = nullptr;
        m.peers.erase(it);
    }
    enet_host_flush(m.host);
}

}  // namespace net
