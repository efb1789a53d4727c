// roomd: the room server over UDP (ENet). It runs the same room logic as the in-process hub.
// Listens on loopback unless told otherwise; stops on SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "net/enet/EnetRoomHost.h"

namespace {

// Set from the signal handler; the only state a handler may touch.
volatile std::sig_atomic_t stopRequested = 0;
// Does nothing but set the flag, because little else is allowed in a signal handler; the service
// loop in main sees it between ticks and ends normally.
void OnSignal(int) {
    stopRequested = 1;
}

// The defaults here are plain text, not read from the settings, so a changed default must be
// changed here as well. The accepted ranges are not listed; they are in main's option chain.
void PrintHelp() {
    std::cout
        << "usage: roomd [options]\n"
           "  --listen HOST:PORT        address to bind (numeric; default 127.0.0.1:5055)\n"
           "  --max-peers N             connections held at once (default 1024)\n"
           "  --max-frame BYTES         largest frame accepted or sent (default 16384)\n"
           "  --max-queue FRAMES        frames queued per peer before it is dropped (default 8192)\n"
           "  --max-queue-bytes BYTES   reliable bytes queued per peer, ENet's share included, before\n"
           "                            it is dropped (default 4194304)\n"
           "  --max-mirror-bytes BYTES  state mirrors queued per peer; more are dropped (default 262144)\n"
           "  --send-window BYTES       bytes handed to ENet per peer at a time (default 262144)\n"
           "  --tick-ms MS              service tick: each peer gets one flush per tick (default 10)\n"
           "  --peer-rate N             reliable frames accepted per peer per second; more are held\n"
           "                            (default 2000)\n"
           "  --max-held-bytes BYTES    bytes held over the rate before the peer is dropped (default "
           "262144)\n"
           "  --mirror-rate N           state mirrors accepted per peer per second (default 4000)\n"
           "  --room-rate N             reliable frames accepted per room per second (default 40000)\n"
           "  --timeout SECONDS         silence after which a peer is dropped (default 10)\n"
           "  --max-players N           largest room (default 100)\n"
           "  --max-rooms N             rooms held at once (default 1000)\n"
           "  --max-cached N            instantiations and buffered calls kept per room (default 50000)\n"
           "  --max-cached-bytes BYTES  bytes of them kept per room (default 8388608)\n"
           "  --max-sender-cached-bytes BYTES\n"
           "                            bytes of them kept per sending actor (default 2097152)\n"
           "  --peers-per-address N     connections from one address (default 16)\n"
           "  --rooms-per-address N     rooms created from one address (default 4)\n"
           "  --limit-loopback          hold loopback addresses to the per-address bounds too\n"
           "  --verbose                 log informational lines too\n"
           "  --help                    this text\n";
}

// Accepts decimal digits only: no sign, space or suffix. On failure `out` keeps its old value.
bool ParseUnsigned(std::string_view text, unsigned long long max, unsigned long long& out) {
    // Nineteen digits reach at most 9999999999999999999, which is below 2^64, so the sum below
    // cannot overflow and needs no check per digit. Leading zeros count towards the length.
    if (text.empty() || text.size() > 19) return false;
    unsigned long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > max) return false;
    out = v;
    return true;
}

bool ParseListen(std::string_view text, std::string& host, uint16_t& port) {
    // Splits at the last colon, so a host that itself contains colons keeps them. An empty host is
    // refused, and so is an empty port, by ParseUnsigned.
    size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    unsigned long long p;
    // The bound of 65535 makes the cast to uint16_t lossless. Port 0 is accepted.
    if (!ParseUnsigned(text.substr(colon + 1), 65535, p)) return false;
    host = std::string(text.substr(0, colon));
    port = static_cast<uint16_t>(p);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    net::EnetRoomHostSettings settings;
    bool verbose = false;
    uint32_t tickMilliseconds = 10;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Takes the next argument whatever it looks like and moves `i` past it, so the loop does
        // not read it as an option. "--max-peers --verbose" therefore tries "--verbose" as the
        // number and ends as a bad value.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        // Checks the upper bound only; options with a lower bound test `n` themselves after it.
        auto number = [&](unsigned long long max, unsigned long long& out) {
            std::string_view v;
            return value(v) && ParseUnsigned(v, max, out);
        };
        // Starts at 0 for each option, so a number that fails to parse leaves 0 behind. The
        // branches below store `n` before `ok` is looked at, which does no harm because a false
        // `ok` exits before the settings are used.
        unsigned long long n = 0;
        std::string_view v;
        bool ok = true;
        // Acts as soon as it is reached: a bad option before it still exits with 2, and anything
        // after it is not looked at.
        if (arg == "--help" || arg == "-h") {
            PrintHelp();
            return 0;
        } else if (arg == "--listen") {
            ok = value(v) && ParseListen(v, settings.host, settings.port);
        } else if (arg == "--max-peers") {
            ok = number(4095, n) && n > 0;
            settings.maxPeers = n;
        } else if (arg == "--max-frame") {
            ok = number(1 << 24, n) && n >= 64;
            settings.limits.maxFrameBytes = n;
        } else if (arg == "--max-queue") {
            ok = number(1 << 24, n) && n > 0;
            settings.limits.maxOutboundFrames = n;
        } else if (arg == "--max-queue-bytes") {
            // The shift is done on an unsigned long long because 2^32 does not fit in an int. The
            // same goes for the other bounds of 2^32 and above.
            ok = number(1ull << 32, n) && n > 0;
            settings.limits.maxOutboundBytes = n;
        } else if (arg == "--max-mirror-bytes") {
            // Zero is accepted here, as in the other branches without a lower test; where zero
            // must be refused, the branch says `n > 0`.
            ok = number(1ull << 32, n);
            settings.limits.maxOutboundUnreliableBytes = n;
        } else if (arg == "--send-window") {
            ok = number(1ull << 32, n) && n > 0;
            settings.transportWindowBytes = n;
        } else if (arg == "--tick-ms") {
            ok = number(1000, n) && n > 0;
            // At most 1000, so the cast keeps the value. It is not part of the settings: main
            // passes it to each Service call.
            tickMilliseconds = static_cast<uint32_t>(n);
        } else if (arg == "--max-held-bytes") {
            ok = number(1ull << 32, n);
            settings.limits.maxHeldInboundBytes = n;
        } else if (arg == "--mirror-rate") {
            ok = number(1 << 24, n);
            settings.limits.inboundMirrorsPerSecond = static_cast<uint32_t>(n);
        } else if (arg == "--max-cached-bytes") {
            ok = number(1ull << 34, n);
            settings.limits.maxCachedBytesPerRoom = n;
        } else if (arg == "--max-sender-cached-bytes") {
            ok = number(1ull << 34, n);
            settings.limits.maxCachedBytesPerSender = n;
        } else if (arg == "--peers-per-address") {
            ok = number(1 << 20, n) && n > 0;
            settings.limits.maxPeersPerAddress = n;
        } else if (arg == "--rooms-per-address") {
            ok = number(1 << 20, n);
            settings.limits.maxRoomsPerAddress = n;
        } else if (arg == "--limit-loopback") {
            settings.limits.limitLoopback = true;
        } else if (arg == "--peer-rate") {
            ok = number(1 << 24, n) && n > 0;
            settings.limits.inboundFramesPerSecond = static_cast<uint32_t>(n);
        } else if (arg == "--room-rate") {
            ok = number(1 << 28, n) && n > 0;
            // The bound of 2^28 fits in a uint32_t; a bound raised to 2^32 or more would let the
            // cast cut off high bits.
            settings.limits.roomInboundFramesPerSecond = static_cast<uint32_t>(n);
        } else if (arg == "--timeout") {
            ok = number(3600, n) && n > 0;
            // One option sets two timeouts, the room logic's in seconds and the transport's in
            // milliseconds, so they stay equal. The largest value, 3600, becomes 3600000 and fits
            // in 32 bits.
            settings.limits.livenessTimeoutSeconds = static_cast<double>(n);
            settings.peerTimeoutMilliseconds = static_cast<uint32_t>(n * 1000);
        } else if (arg == "--max-players") {
            ok = number(1000, n) && n > 0;
            // The bound of 1000 also keeps the value within uint16_t.
            settings.limits.maxPlayersPerRoom = static_cast<uint16_t>(n);
        } else if (arg == "--max-rooms") {
            ok = number(1 << 20, n) && n > 0;
            settings.limits.maxRooms = n;
        } else if (arg == "--max-cached") {
            ok = number(1 << 24, n);
            settings.limits.maxCachedEventsPerRoom = n;
        } else if (arg == "--verbose") {
            verbose = true;
        } else {
            // Command line mistakes exit with 2, a host that cannot start with 1, and a normal
            // stop with 0, so a calling script can tell them apart.
            std::cerr << "roomd: unknown option " << arg << " (see --help)\n";
            return 2;
        }
        if (!ok) {
            // Covers a missing value, a malformed one and one out of range alike.
            std::cerr << "roomd: bad value for " << arg << " (see --help)\n";
            return 2;
        }
    }

    // Captures `verbose` by value, so a copy of the function does not depend on main's variable.
    net::LogFn log = [verbose](engine::LogLevel level, std::string_view text) {
        // Relies on the log levels being ordered by severity, with debug and info below warning.
        // Warnings and errors are written regardless of --verbose.
        if (level < engine::LogLevel::Warning && !verbose) return;
        const char* tag = level == engine::LogLevel::Error     ? "error"
                          : level == engine::LogLevel::Warning ? "warning"
                          : level == engine::LogLevel::Info    ? "info"
                                                               : "debug";
        std::cerr << "roomd " << tag << ": " << text << '\n';
    };

    net::EnetRoomHost host(settings, log);
    std::string error;
    if (!host.Start(error)) {
        std::cerr << "roomd: " << error << '\n';
        return 1;
    }
    // Installed only after a successful start, so until then a signal has its default effect and
    // ends the process at once.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // The port is asked of the host rather than taken from the settings, because --listen accepts
    // 0, which names no particular port. std::endl flushes, so a process reading this output
    // through a pipe gets the line before the loop begins.
    std::cout << "roomd listening on " << settings.host << ":" << host.Port() << std::endl;
    while (!stopRequested) host.Service(tickMilliseconds);
    // Reached only once the flag is set and the current Service call has returned, so a stop
    // request waits for that call to finish.
    std::cout << "roomd stopped" << std::endl;
    return 0;
}
