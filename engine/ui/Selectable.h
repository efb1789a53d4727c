#pragma once
// The base of the widgets a player operates (button, toggle, slider, scrollbar, input field).
//
// A widget takes player input only when IsInteractable() (its own flag and every enabled
// CanvasGroup above it, up to one that ignores parent groups) and IsActive() (enabled and
// its object active in the hierarchy). Programmatic clicks and edits (Button::Click,
// Toggle::Click, InputField::EndEdit) obey the same test, so a greyed-out or hidden button
// cannot be pressed from code either. Setting a value from code (SetValue, SetIsOn,
// SetText) is not player input: it works on non-interactable widgets too.
#include "engine/core/objects/Component.h"

namespace engine {

class Selectable : public Component {
  public:
    bool interactable = true;

    bool IsInteractable() const;
    bool IsActive() const { return isActiveAndEnabled(); }
};

}  // namespace engine
