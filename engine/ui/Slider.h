#pragma once
// A slider: a value kept within [minValue, maxValue], rounded to whole numbers when asked.
//
// SetValue clamps (and rounds) first and notifies onValueChanged only when the stored value
// changes; SetValueWithoutNotify does the same without notifying. Moving the limits or
// turning wholeNumbers on re-clamps the value and notifies if that changes it. Non-finite
// values are refused (logged) and leave the slider as it was. Content may set
// minValue/maxValue/wholeNumbers/value; the value is brought into range at creation,
// without notifying.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class TypeRegistry;
void RegisterUi(TypeRegistry&);

class Slider : public Selectable {
  public:
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool on);
    // The value as a fraction of the range (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void Awake() override { Set(value_, false, true); }

  private:
    friend void RegisterUi(TypeRegistry&);
    float ClampValue(float v) const;
    void Set(float v, bool notify, bool force = false);
    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
};

}  // namespace engine
