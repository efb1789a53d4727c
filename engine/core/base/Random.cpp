/*
 * Expands a seed into four words of generator state and derives whole numbers, floats and points
 * in a unit ball or disc from the one stream of NextU64. RangeInt, Value01 and RangeFloat look at
 * their scripted queue first, and the generator advances only when that queue is empty. The static
 * functions at the end forward to the current context's generator, so their draws share its state.
 */
#include "engine/core/base/Random.h"

#include "engine/core/runtime/Context.h"

namespace engine {

static uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void RandomGenerator::Seed(uint64_t seed) {
    uint64_t x = seed;
    // SplitMix advances x on each call, so the four words come from different inputs and cannot
    // all be zero, a state NextU64 would never leave.
    for (auto& s : s_) s = SplitMix(x);
}

uint64_t RandomGenerator::NextU64() {
    auto rotl = [](uint64_t v, int k) { return (v << k) | (v >> (64 - k)); };
    uint64_t result = rotl(s_[1] * 5, 7) * 9;
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int RandomGenerator::RangeInt(int lo, int hi) {
    if (hi < lo) return lo;
    if (!scriptedInts_.empty()) {
        int v = scriptedInts_.front();
        scriptedInts_.pop_front();
        return v < lo ? lo : (v > hi ? hi : v);
    }
    // Widened before subtracting: INT_MIN to INT_MAX gives a span of 2^32, which int arithmetic
    // would overflow.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    // Rejection sampling keeps every value equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = NextU64();
    while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float RandomGenerator::Value01() {
    if (!scriptedFloats_.empty()) {
        float v = scriptedFloats_.front();
        scriptedFloats_.pop_front();
        return v;
    }
    // 24 random bits over [0, 1], both ends reachable.
    return static_cast<float>(NextU64() >> 40) / static_cast<float>((1u << 24) - 1);
}

float RandomGenerator::RangeFloat(float lo, float hi) {
    if (!scriptedFloats_.empty()) {
        // A scripted value is the result itself, not a fraction: 0.5 queued for the range 10 to 20
        // comes back as 10.
        float v = scriptedFloats_.front();
        scriptedFloats_.pop_front();
        return Mathf::Clamp(v, std::min(lo, hi), std::max(lo, hi));
    }
    return lo + (hi - lo) * Value01();
}

Vector3 RandomGenerator::InsideUnitSphere() {
    for (;;) {
        Vector3 v{RangeFloat(-1, 1), RangeFloat(-1, 1), RangeFloat(-1, 1)};
        // A point outside the ball is dropped and three new draws are made, so scripted floats are
        // used up three per attempt.
        if (v.SqrMagnitude() <= 1.0f) return v;
    }
}

Vector2 RandomGenerator::InsideUnitCircle() {
    for (;;) {
        Vector2 v{RangeFloat(-1, 1), RangeFloat(-1, 1)};
        if (v.SqrMagnitude() <= 1.0f) return v;
    }
}

int Random::Range(int lo, int hiInclusive) {
    return Context::Current().Random().RangeInt(lo, hiInclusive);
}
float Random::Range(float lo, float hi) {
    return Context::Current().Random().RangeFloat(lo, hi);
}
float Random::value() {
    return Context::Current().Random().Value01();
}
Vector3 Random::insideUnitSphere() {
    return Context::Current().Random().InsideUnitSphere();
}
Vector2 Random::insideUnitCircle() {
    return Context::Current().Random().InsideUnitCircle();
}

}  // namespace engine
