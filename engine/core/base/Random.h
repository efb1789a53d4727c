#pragma once
// The seeded random generator of a context (xoshiro256** seeded through splitmix64), and
// static-looking access to the current context's generator. Whole-number ranges include both
// ends. Tests can script draws: queued values are returned before the generator is used.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/base/Math.h"

namespace engine {

class RandomGenerator {
  public:
    explicit RandomGenerator(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t NextU64();
    // Uniform whole number in [lo, hi], both ends included; lo when hi < lo.
    int RangeInt(int lo, int hi);
    // Uniform in [lo, hi].
    float RangeFloat(float lo, float hi);
    float Value01();
    Vector3 InsideUnitSphere();
    Vector2 InsideUnitCircle();
    // A uniformly chosen item; null for an empty list.
    template <class T>
    const T* Choice(const std::vector<T>& items) {
        if (items.empty()) return nullptr;
        return &items[static_cast<size_t>(RangeInt(0, static_cast<int>(items.size()) - 1))];
    }
    // Scripted draws for tests: the next RangeInt calls return these (clamped to the range),
    // the next float draws return these.
    void ScriptInts(std::vector<int> values) {
        scriptedInts_.insert(scriptedInts_.end(), values.begin(), values.end());
    }
    void ScriptFloats(std::vector<float> values) {
        scriptedFloats_.insert(scriptedFloats_.end(), values.begin(), values.end());
    }

  private:
    uint64_t s_[4];
    std::deque<int> scriptedInts_;
    std::deque<float> scriptedFloats_;
};

struct Random {
    static int Range(int lo, int hiInclusive);
    static float Range(float lo, float hi);
    static float value();
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
};

}  // namespace engine
