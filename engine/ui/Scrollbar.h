#pragma once
// A scrollbar: a position `value` in [0, 1] and a handle `size` in [0, 1]. With
// numberOfSteps > 1 the value snaps to that many evenly spaced positions. SetValue notifies
// onValueChanged only when the stored value changes; SetValueWithoutNotify never does.
// Non-finite values are ignored.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class TypeRegistry;
void RegisterUi(TypeRegistry&);

class Scrollbar : public Selectable {
  public:
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float size() const { return size_; }
    void SetSize(float s);
    int numberOfSteps() const { return numberOfSteps_; }
    void SetNumberOfSteps(int steps);

    void Awake() override;

  private:
    friend void RegisterUi(TypeRegistry&);
    float Snap(float v) const;
    void Set(float v, bool notify);
    float value_ = 0;
    float size_ = 0.2f;
    int numberOfSteps_ = 0;
};

}  // namespace engine
