#pragma once
// The target group of a remote call. The numbers are the wire values.
#include <cstdint>

enum class RemoteTarget : uint8_t {
    All = 0,             // every client of the room, the sender included
    Others = 1,          // every client but the sender
    MasterClient = 2,    // only the room's master client
    AllBuffered = 3,     // like All, and kept by the room for clients that join later
    OthersBuffered = 4,  // like Others, and kept for later joiners
};
