#pragma once
// Draws from the operating system's cryptographic random source (libsodium's randombytes),
// for values an attacker must not be able to predict: generated credentials, tokens.
//
// This is deliberately not the context's seeded generator (engine/core/base/Random.h): that one is
// reproducible by design (the same seed gives the same match), which is exactly what a
// password must not be. Draws from here are therefore not part of a run's determinism and
// never appear in the trace. Game code uses this header instead of including libsodium.
#include <cstdint>
#include <optional>

namespace engine {

struct SecureRandom {
    // A whole number uniformly from 0 to upperBound - 1, without modulo bias (0 for an
    // upperBound below 2). Nullopt, logged, when the system's random source cannot be used:
    // callers refuse what they were about to make rather than fall back to something guessable.
    static std::optional<std::uint32_t> Uniform(std::uint32_t upperBound);
};

}  // namespace engine
