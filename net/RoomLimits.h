#pragma once
// The limits the room logic enforces on its peers, one record read from configuration
// (roomd's command line, the hub's constructor). Each limit is exact at its boundary: a value
// equal to the limit is allowed, one more is refused.
//
// Budgets in bytes count encoded frames. A frame shared by many recipients counts in full for
// each of them: the bound is on what one peer holds up, not on the process's memory.
#include <cstddef>
#include <cstdint>

namespace net {

struct RoomLimits {
    // Largest frame accepted or sent, in bytes. Larger inbound frames are dropped and logged.
    size_t maxFrameBytes = 16 * 1024;

    // --- Outbound, per peer ----------------------------------------------------------------
    // What one peer may hold up: frames queued in the room and not yet taken by the transport,
    // plus what the transport reports it still holds for the peer (handed to ENet, not yet
    // sent or acknowledged). A reliable frame that would pass either bound disconnects the peer
    // with a logged reason: dropping it would break the room's one order, and a peer that
    // cannot keep up would otherwise grow the server without end. Unreliable frames that would
    // pass a bound, or their own budget below, are dropped instead. A joiner's replay of the
    // room's cache counts for neither (the cache has bounds of its own and its frames are shared
    // with it); the transport still hands it on only as fast as the peer reads.
    size_t maxOutboundFrames = 8192;
    size_t maxOutboundBytes = 4 * 1024 * 1024;
    // State mirrors queued for one peer; the ones beyond are dropped (the next one replaces
    // them anyway).
    size_t maxOutboundUnreliableBytes = 256 * 1024;

    // --- Inbound ---------------------------------------------------------------------------
    // Reliable frames accepted from one peer per second of server time (a fixed one-second
    // window). Frames beyond it are held, in order, and handled in the next windows: the peer
    // is slowed, nothing it sent reliably is lost. More than maxHeldInboundBytes held
    // disconnects the peer with a logged reason. A member's LeaveRoom is never held back (what
    // was held before it is handled first).
    uint32_t inboundFramesPerSecond = 2000;
    size_t maxHeldInboundBytes = 256 * 1024;
    // State mirrors (the unreliable channel) have a budget of their own; beyond it they are
    // dropped and counted.
    uint32_t inboundMirrorsPerSecond = 4000;
    // Reliable frames accepted from all peers of one room per second; beyond it they are held
    // like a peer's own excess.
    uint32_t roomInboundFramesPerSecond = 40000;

    // Seconds without any frame from a peer after which the server disconnects it. A peer
    // heard exactly this long ago is still alive.
    double livenessTimeoutSeconds = 10.0;

    // --- Rooms -----------------------------------------------------------------------------
    // Largest room a client may create; also the size of a room created with 0 players.
    uint16_t maxPlayersPerRoom = 100;
    // Rooms one server holds at most; creating one more fails with ServerFull.
    size_t maxRooms = 1000;

    // --- Cache for late joiners --------------------------------------------------------------
    // Instantiations and buffered calls one room keeps, counted in events and in encoded bytes,
    // for the whole room and per sending actor (room objects count for their creator). A
    // request that would pass a bound is refused and logged; one sender cannot fill the room's
    // cache for the others.
    size_t maxCachedEventsPerRoom = 50000;
    size_t maxCachedBytesPerRoom = 8 * 1024 * 1024;  // the master may go one share of its own above it
    size_t maxCachedBytesPerSender = 2 * 1024 * 1024;

    // --- Per address -------------------------------------------------------------------------
    // Connections held and rooms created by peers of one network address, so one process cannot
    // take every slot. A connection over the bound is answered with ServerFull and closed; a
    // room over it fails with ServerFull. Loopback peers (127.0.0.0/8, ::1) are held to these
    // bounds only when limitLoopback is set: tests and benchmarks run many clients from one
    // loopback address. A peer whose transport gives no address is never counted.
    size_t maxPeersPerAddress = 16;
    size_t maxRoomsPerAddress = 4;
    bool limitLoopback = false;
};

}  // namespace net
