#pragma once
// What the client session needs from a transport: open a connection, send frames on the
// reliable (ordered) or unreliable (sequenced) channel, and report what happened when polled.
// Two implementations: the in-process hub's link (RoomHub) and UDP through ENet
// (EnetClientTransport). A transport never calls into the session; the session polls it at
// its dispatch step, so nothing arrives inside another call.
#include <cstdint>
#include <vector>

#include "net/Protocol.h"

namespace net {

struct TransportEvent {
    enum class Kind { Connected, Frame, Disconnected };
    Kind kind = Kind::Frame;
    Channel channel = Channel::Reliable;
    std::vector<uint8_t> bytes;
    // For Disconnected: whether the connection had been established (false: the attempt failed).
    bool wasConnected = false;
};

class ClientTransport {
  public:
    virtual ~ClientTransport() = default;
    // Starts connecting; the outcome comes as a Connected or Disconnected event.
    virtual void Open() = 0;
    // Frames sent before the connection is up are held and go out once it is.
    virtual void Send(std::vector<uint8_t> frame, Channel channel) = 0;
    // Appends what arrived since the last poll, in arrival order.
    virtual void Poll(std::vector<TransportEvent>& out) = 0;
    // Pushes sent frames onto the wire (end of the frame's outgoing step).
    virtual void Flush() {}
    // Closes from this side after sending what was queued; no event follows.
    virtual void Close() = 0;
};

}  // namespace net
