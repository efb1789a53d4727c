#pragma once
// The UDP side of roomd: an ENet host in front of one RoomServer, run in service ticks.
//
// One Service call is one tick: it waits out the tick's time, then takes in everything that
// arrived meanwhile and feeds it to the room (peer ids count up from 1 and are never reused; each peer's
// address goes with it for the per-address bounds), then runs the room's Tick, hands every peer what the room
// queued for it and flushes once. ENet packs the commands of one flush into as few datagrams
// as the path MTU allows, so a peer gets one batched datagram per tick where its traffic fits
// (instead of one send per relayed frame when the host flushed after every incoming packet).
//
// Reliable frames are not copied per recipient: each ENet packet points at the room's shared
// frame (ENET_PACKET_FLAG_NO_ALLOCATE) and keeps it alive until ENet lets go of it. State
// mirrors of one tick are packed per peer into batches that fit one datagram each (the format
// is EnetClientTransport's): the cost of relaying is ENet's per-command work and the datagrams,
// not the bytes, and a mirror is a few dozen bytes. The release of each packet
// keeps an exact count, per peer, of the frames and bytes ENet still holds (queued, or sent
// and not yet acknowledged); the host reports it to the room, whose outbound bounds therefore
// include it. At most transportWindowBytes are handed to ENet per peer at a time; the rest
// waits in the room's queue, so a slow reader is slowed down there and dropped at the room's
// bound with a logged reason, and ENet's own lists never grow with the room's traffic.
#include <cstdint>
#include <memory>
#include <string>

#include "net/NetLog.h"
#include "net/RoomServer.h"

namespace net {

struct EnetRoomHostSettings {
    std::string host = "127.0.0.1";  // loopback unless told otherwise
    uint16_t port = 5055;
    size_t maxPeers = 1024;
    uint32_t peerTimeoutMilliseconds = 10000;
    // Bytes handed to ENet per peer and not yet released by it, at most (one frame more when
    // nothing is held).
    size_t transportWindowBytes = 256 * 1024;
    RoomLimits limits;
};

class EnetRoomHost {
  public:
    EnetRoomHost(EnetRoomHostSettings settings, LogFn log);
    ~EnetRoomHost();
    EnetRoomHost(const EnetRoomHost&) = delete;
    EnetRoomHost& operator=(const EnetRoomHost&) = delete;

    // Binds the address. False with a reason when it cannot.
    bool Start(std::string& error);
    // The port actually bound (useful with port 0).
    uint16_t Port() const;
    // One tick: wait until `tickMilliseconds` after the last tick began, take in what arrived,
    // then let the room answer and send each peer its share in one flush.
    void Service(uint32_t tickMilliseconds);
    RoomServer& Server() { return server_; }
    // Rounds in which ENet reported an error (an oversized or broken datagram, mostly).
    uint64_t ServiceErrors() const;

  private:
    struct Impl;
    EnetRoomHostSettings settings_;
    RateLimitedLog log_;
    RoomServer server_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace net
