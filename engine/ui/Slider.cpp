/*
 * Keeps the slider's value consistent with its limits and rounding. Each change of value, limit or
 * rounding mode ends in Set, which adjusts, compares, stores and then notifies.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/base/Log.h"
#include "engine/core/base/Math.h"
#include "engine/core/base/NumberText.h"

namespace engine {

float Slider::ClampValue(float v) const {
    v = Mathf::Clamp(v, minValue_, maxValue_);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify, bool force) {
    if (!std::isfinite(v)) {
        LogWarning("Slider \"" + name() + "\": refused a non-finite value");
        return;
    }
    float clamped = ClampValue(v);
    if (clamped == value_ && !force) return;
    bool changed = clamped != value_;
    value_ = clamped;
    // The value is stored first, so a listener reading value() sees the new one.
    if (notify && changed) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
    if (!std::isfinite(v) || v == minValue_) return;
    // The limit must be stored before Set runs, as ClampValue reads it.
    minValue_ = v;
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    if (!std::isfinite(v) || v == maxValue_) return;
    maxValue_ = v;
    Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
    if (on == wholeNumbers_) return;
    wholeNumbers_ = on;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    if (maxValue_ == minValue_) return 0;
    return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float t) {
    if (!std::isfinite(t)) return;
    // Whole numbers still apply: on a 0 to 10 range, 0.26 becomes 2.6 and is stored as 3.
    SetValue(Mathf::Lerp(minValue_, maxValue_, t));
}

}  // namespace engine
