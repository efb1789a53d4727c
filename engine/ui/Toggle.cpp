/*
 * Switches toggles and keeps groups consistent. Toggle::Set checks the group's rule, stores the
 * state, has the group turn the others off, and raises its own event last.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/runtime/Context.h"

namespace engine {

bool Toggle::Click() {
    if (!IsActive() || !IsInteractable()) return false;
    Set(!isOn_, true);
    return true;
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    ToggleGroup* g = group.Get();
    // An inactive toggle, or one whose group is inactive, changes freely without affecting the
    // others.
    bool grouped = g && g->Applies() && IsActive();
    if (grouped && !on && !g->allowSwitchOff) {
        // The last toggle that is on stays on.
        bool otherOn = false;
        for (Toggle* t : g->ActiveToggles())
            if (t != this) otherOn = true;
        if (!otherOn) return;
    }
    isOn_ = on;
    if (grouped && on) g->NotifyToggleOn(*this, notify);
    if (notify) onValueChanged.Invoke(isOn_);
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : GetContext().FindObjectsOfType<Toggle>())
        if (t->group.Get() == this && t->IsActive()) out.push_back(t);
    return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Toggles())
        if (t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool saved = allowSwitchOff;
    // Lifted during the loop, since Set would otherwise refuse to turn off the last toggle.
    allowSwitchOff = true;
    // Listeners run between iterations and may destroy toggles, so references are held and tested
    // before use.
    std::vector<Ref<Toggle>> toggles;
    for (Toggle* t : Toggles()) toggles.emplace_back(t);
    for (auto& t : toggles)
        if (t) t->Set(false, notify);
    allowSwitchOff = saved;
}

void ToggleGroup::NotifyToggleOn(Toggle& on, bool notify) {
    std::vector<Ref<Toggle>> others;
    for (Toggle* t : Toggles())
        if (t != &on && t->isOn()) others.emplace_back(t);
    for (auto& t : others) {
        // An earlier listener may already have turned this one off.
        if (!t || !t->isOn_) continue;
        // Written directly, bypassing Set and its group rule.
        t->isOn_ = false;
        if (notify) t->onValueChanged.Invoke(false);
    }
}

}  // namespace engine
