/*
 * Keeps the scrollbar's value clamped and snapped to its steps. Set and Awake both use Snap, but
 * Awake stores the result without raising an event.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

#include "engine/core/base/Math.h"

namespace engine {

float Scrollbar::Snap(float v) const {
    v = Mathf::Clamp01(v);
    // With 5 steps, 0.6 gives round(2.4) / 4 = 0.5. A count of 1 would divide by zero.
    if (numberOfSteps_ > 1)
        v = std::round(v * static_cast<float>(numberOfSteps_ - 1)) / static_cast<float>(numberOfSteps_ - 1);
    return v;
}

void Scrollbar::Set(float v, bool notify) {
    if (!std::isfinite(v)) return;
    float snapped = Snap(v);
    if (snapped == value_) return;
    value_ = snapped;
    if (notify) onValueChanged.Invoke(value_);
}

void Scrollbar::SetSize(float s) {
    if (std::isfinite(s)) size_ = Mathf::Clamp01(s);
}

void Scrollbar::SetNumberOfSteps(int steps) {
    if (steps == numberOfSteps_) return;
    numberOfSteps_ = steps < 0 ? 0 : steps;
    // Moves the current value onto the new step grid.
    Set(value_, true);
}

void Scrollbar::Awake() {
    if (numberOfSteps_ < 0) numberOfSteps_ = 0;
    size_ = Mathf::Clamp01(size_);
    value_ = Snap(value_);
}

}  // namespace engine
