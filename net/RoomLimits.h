#pragma once
// The limits the room logic enforces on its peers, one record read from configuration
// (roomd's command line, the hub's constructor). Each limit is exact at its boundary: a value
// equal to the limit is allowed, one more is refused.
#include <cstddef>
#include <cstdint>

namespace net {

struct RoomLimits {
    // Largest frame accepted or sent, in bytes. Larger inbound frames are dropped and logged.
    size_t maxFrameBytes = 16 * 1024;
    // Reliable frames queued for one peer and not yet taken by the transport. One more
    // disconnects the peer: a peer that cannot keep up would otherwise grow the queue without
    // end, and dropping reliable events would break the room's one order. Unreliable frames
    // beyond the limit are dropped instead. A joiner's replay of the room's cache does not
    // count: maxCachedEventsPerRoom bounds it, and it may be longer than this queue.
    size_t maxOutboundFrames = 8192;
    // Frames accepted from one peer per second of server time (a fixed one-second window).
    // Frames beyond it are dropped and logged. A member's LeaveRoom is never dropped.
    uint32_t inboundFramesPerSecond = 2000;
    // Frames accepted from all peers of one room per second; beyond it, frames are dropped.
    uint32_t roomInboundFramesPerSecond = 40000;
    // Seconds without any frame from a peer after which the server disconnects it. A peer
    // heard exactly this long ago is still alive.
    double livenessTimeoutSeconds = 10.0;
    // Largest room a client may create; also the size of a room created with 0 players.
    uint16_t maxPlayersPerRoom = 100;
    // Rooms one server holds at most; creating one more fails with ServerFull.
    size_t maxRooms = 1000;
    // Instantiations and buffered calls one room keeps for late joiners; beyond it the
    // request is refused and logged.
    size_t maxCachedEventsPerRoom = 50000;
};

}  // namespace net
