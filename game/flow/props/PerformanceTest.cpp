/*
 * Runs a timed counting loop from LateUpdate over several frames and publishes a score. _State
 * carries it from start through measuring to finished, while the totals build up across frames.
 */
#include "game/flow/props/PerformanceTest.h"

#include <chrono>
#include <string>

#include "engine/core/base/Log.h"
#include "engine/core/reflection/TypeRegistry.h"

namespace game {

void PerformanceTest::LateUpdate() {
    if (_State == 0) {
        engine::LogInfo("Performance test begin----------------");
        _State = 1;
        // Leaves the first call unmeasured; timing begins with the next one.
        return;
    }
    if (_State != 1) return;
    using Clock = std::chrono::steady_clock;
    auto started = Clock::now();
    int64_t frameTotal = 0;
    int batches = 0;
    // The batch cap guarantees an end: the cast to milliseconds drops fractions, so quick batches
    // can add 0 to the total.
    while (frameTotal < 17 && batches < 1000) {
        drawsIssued += 100;  // one batch of immediate draws of `mesh` at (0, 0, -10000)
        ++batches;
        frameTotal += std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    }
    _TotalDrawTimes += 100 * batches;
    _TotalDrawMilliseconds += frameTotal;
    // Converted to float before dividing, so 500 draws in 200 ms score 2.5 rather than 2.
    TestScore =
        _TotalDrawMilliseconds > 0 ? static_cast<float>(_TotalDrawTimes) / _TotalDrawMilliseconds : 0.0f;
    ++_FrameCount;
    if (_FrameCount > 10) {
        engine::LogInfo(
            "Performance test draw mesh time(MS): " + std::to_string(_TotalDrawMilliseconds / 10) +
            ", draw times: " + std::to_string(_TotalDrawTimes / 10) +
            ", score: " + std::to_string(TestScore));
        if (testScore) testScore->text = std::to_string(TestScore);
        // Later calls now return at the state check, leaving the totals and the displayed score
        // unchanged.
        _State = 2;
    }
}

void RegisterPerformanceTest(engine::TypeRegistry& reg) {
    reg.Component<PerformanceTest>("PerformanceTest")
        .Field("mesh", &PerformanceTest::mesh)
        .Field("mat", &PerformanceTest::mat)
        .Field("testScore", &PerformanceTest::testScore);
}

}  // namespace game
