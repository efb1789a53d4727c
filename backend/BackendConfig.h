#pragma once
// Settings of the backend service, kept apart from the running service (one record that the
// embedding app or backendd fills from its options). Times are in seconds on the service's
// clock; the clock is injectable so that tests can move it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/base/Log.h"

namespace backend {

struct BackendConfig {
    // Title this service answers to. Empty: any non-empty title the client set up.
    std::string titleId;

    // Argon2id cost (libsodium crypto_pwhash). The defaults are libsodium's "interactive"
    // values; ForTests() drops to the minimum so that a test suite hashes in microseconds.
    std::uint64_t hashOpsLimit = 2;
    std::size_t hashMemLimit = std::size_t{64} << 20;  // bytes

    std::int64_t sessionLifetime = 24 * 60 * 60;  // seconds from log-in or registration

    // Log-in and registration limits, each over a sliding window and kept per client address
    // (an IPv6 address counts by its /64; the in-process transport is one local address):
    // - a user name with `loginAttempts` failed log-ins in the window is refused to every
    //   address that has itself failed on that name in the window; an address that has not
    //   failed on it still reaches the password check, so its owner can log in while someone
    //   else guesses (a wrong password there counts, and refuses that address in turn);
    // - an address with `loginAttemptsPerAddress` failures, whatever the names, is refused
    //   every log-in;
    // - registration attempts are counted per address and per user name.
    int loginAttempts = 5;
    int loginAttemptsPerAddress = 20;
    std::int64_t loginWindow = 5 * 60;  // seconds
    int registerAttemptsPerAddress = 10;
    int registerAttemptsPerName = 5;
    std::int64_t registerWindow = 60 * 60;  // seconds

    // Password hashes computed at the same time (each takes hashMemLimit bytes); further
    // log-ins and registrations wait for a slot. Other requests never wait for hashing.
    int hashConcurrency = 4;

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
