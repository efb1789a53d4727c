#pragma once
// A toggle (check box), optionally in a ToggleGroup (radio buttons).
//
// SetIsOn notifies onValueChanged only when the state changes; SetIsOnWithoutNotify never
// notifies. In an active group, turning one toggle on turns the group's other toggles off
// (each notified only when it changes, and silently when the change itself was silent); a
// group that does not allow switching off refuses to turn off its last toggle that is on
// (the toggle stays on and nothing is notified). Click() is a player's click: it flips the
// state when the toggle is active and interactable.
#include "engine/core/objects/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class TypeRegistry;
void RegisterUi(TypeRegistry&);
class ToggleGroup;

class Toggle : public Selectable {
  public:
    UiEvent<bool> onValueChanged;
    Ref<ToggleGroup> group;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    bool Click();

  private:
    friend void RegisterUi(TypeRegistry&);
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    bool isOn_ = false;
};

class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;

    // The toggles of this group that are active and enabled, in creation order.
    std::vector<Toggle*> Toggles() const;
    std::vector<Toggle*> ActiveToggles() const;  // those that are on
    bool AnyTogglesOn() const { return !ActiveToggles().empty(); }
    void SetAllTogglesOff(bool notify = true);

  private:
    friend class Toggle;
    bool Applies() const { return isActiveAndEnabled(); }
    void NotifyToggleOn(Toggle& on, bool notify);
};

}  // namespace engine
