#pragma once
// A push button: onClick listeners and a programmatic Click().
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Selectable {
  public:
    UiEvent<> onClick;

    // Presses the button as a player would: fires onClick only when the button is active and
    // enabled and interactable. Returns whether it fired.
    bool Click() {
        if (!IsActive() || !IsInteractable()) return false;
        onClick.Invoke();
        return true;
    }
};

}  // namespace engine
