#pragma once
// The UDP side of roomd: an ENet host in front of one RoomServer. Each Service call waits up
// to the given time for traffic, feeds what arrived to the room (peer ids count up from 1 and
// are never reused), runs the room's Tick, sends its answers and closes the peers it dropped.
// A peer whose ENet backlog (queued plus unacknowledged commands) has reached the room's
// outbound limit gets nothing more until it catches up, so the room's queue limit applies to
// UDP peers too instead of ENet's lists growing without bound.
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
    // One round: wait up to `timeoutMilliseconds` for traffic, then handle all of it.
    void Service(uint32_t timeoutMilliseconds);
    RoomServer& Server() { return server_; }

  private:
    struct Impl;
    EnetRoomHostSettings settings_;
    LogFn log_;
    RoomServer server_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace net
