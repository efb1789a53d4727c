#pragma once
// Settings of the backend service, kept apart from the running service (one record that the
// embedding app or backendd fills from its options). Times are in seconds on the service's
// clock; the clock is injectable so that tests can move it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace backend {

struct BackendConfig {
    // Title this service answers to. Empty: any non-empty title the client set up.
    std::string titleId;

    // Argon2id cost (libsodium crypto_pwhash). The defaults are libsodium's "interactive"
    // values; ForTests() drops to the minimum so that a test suite hashes in microseconds.
    std::uint64_t hashOpsLimit = 2;
    std::size_t hashMemLimit = std::size_t{64} << 20;  // bytes

    std::int64_t sessionLifetime = 24 * 60 * 60;  // seconds from log-in or registration

    // Log-in rate limit per user name: after this many failed log-ins within the window,
    // every log-in of that name is refused (even with the right password) until the oldest
    // failure leaves the window.
    int loginAttempts = 5;
    std::int64_t loginWindow = 5 * 60;  // seconds

    // Per-player data limits.
    int maxKeysPerUpdate = 10;
    int maxKeysPerPlayer = 100;
    std::size_t maxKeyLength = 64;      // characters
    std::size_t maxValueBytes = 10000;  // bytes of UTF-8

    static BackendConfig ForTests() {
        BackendConfig config;
        config.hashOpsLimit = 1;     // crypto_pwhash_OPSLIMIT_MIN
        config.hashMemLimit = 8192;  // crypto_pwhash_MEMLIMIT_MIN
        return config;
    }
};

// Seconds since the Unix epoch.
using BackendClock = std::function<std::int64_t()>;
BackendClock SystemClock();

// Where the service writes its own log lines. Never receives a password or a session ticket.
using BackendLogSink = std::function<void(engine::LogLevel, std::string_view)>;

}  // namespace backend
