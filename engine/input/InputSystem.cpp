/*
 * Samples the installed source once per frame into current_ while previous_ keeps the frame
 * before; the pressed and released queries compare the two. The Input functions are thin forwards
 * to the InputSystem of the current context, so they need one to be current.
 */
#include "engine/input/InputSystem.h"

#include <cmath>

#include "engine/input/Input.h"

namespace engine {

// Replacing a source of another type destroys it, and the returned reference is valid only until
// the source is replaced again.
ScriptedInput& InputSystem::Script() {
    if (auto* s = dynamic_cast<ScriptedInput*>(source_.get())) return *s;
    auto owned = std::make_unique<ScriptedInput>();
    ScriptedInput& ref = *owned;
    source_ = std::move(owned);
    return ref;
}

float InputSystem::Axis(std::string_view name) const {
    auto it = current_.axes.find(name);
    return it == current_.axes.end() ? 0.0f : it->second;
}

void InputSystem::FrameStart(Context& context) {
    // Must come before Sample, which edits current_ in place; otherwise no change between frames
    // would show.
    previous_ = current_;
    if (source_) source_->Sample(context.FrameCount(), current_);
    for (auto& [name, value] : current_.axes)
        if (!std::isfinite(value)) value = 0.0f;
    // One bad coordinate restores both from the previous frame.
    if (!std::isfinite(current_.mousePosition.x) || !std::isfinite(current_.mousePosition.y))
        current_.mousePosition = previous_.mousePosition;
}

// --- Static-looking access ----------------------------------------------------------------------

InputSystem& Input::State() {
    return Context::Current().GetSystem<InputSystem>();
}

namespace {
// Relies on Mouse0 to Mouse2 being consecutive: button 1 gives Mouse1. Button 3 gives None, which
// never reads as held.
KeyCode MouseKey(int button) {
    return button >= 0 && button <= 2 ? static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button)
                                      : KeyCode::None;
}
}  // namespace

float Input::GetAxis(std::string_view name) {
    return State().Axis(name);
}
bool Input::GetButton(std::string_view name) {
    return State().Button(name);
}
bool Input::GetButtonDown(std::string_view name) {
    return State().ButtonDown(name);
}
bool Input::GetButtonUp(std::string_view name) {
    return State().ButtonUp(name);
}
bool Input::GetKey(KeyCode key) {
    return State().Key(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return State().KeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return State().KeyUp(key);
}
bool Input::GetMouseButton(int button) {
    return State().Key(MouseKey(button));
}
bool Input::GetMouseButtonDown(int button) {
    return State().KeyDown(MouseKey(button));
}
bool Input::GetMouseButtonUp(int button) {
    return State().KeyUp(MouseKey(button));
}
Vector2 Input::mousePosition() {
    return State().MousePosition();
}
bool Input::anyKey() {
    return State().AnyKey();
}

}  // namespace engine
