#pragma once
// A small fixed generator (splitmix64) for the content tools: the same seed gives the same
// files on every platform, and whole-number draws use rejection, so no library's distribution
// changes a file.
#include <cstdint>

namespace tools {

class SplitMix64 {
  public:
    explicit SplitMix64(std::uint64_t seed) : state(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform whole number from 0 to bound - 1 (bound > 0), without modulo bias.
    std::uint64_t Below(std::uint64_t bound) {
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
        std::uint64_t value = Next();
        while (value >= limit) value = Next();
        return value % bound;
    }

    // Uniform whole number from low to high, both ends included (low <= high).
    std::int64_t Between(std::int64_t low, std::int64_t high) {
        const auto span = static_cast<std::uint64_t>(high - low);
        if (span == UINT64_MAX) return static_cast<std::int64_t>(Next());
        return low + static_cast<std::int64_t>(Below(span + 1));
    }

  private:
    std::uint64_t state;
};

}  // namespace tools
