/*
 * Keeps scripted actions ordered by frame and, at each sample, applies those that are due to the
 * levels and removes them. What an action sets stays until something changes it, because Sample
 * edits the levels it is handed.
 */
#include "engine/input/ScriptedInput.h"

namespace engine {

void ScriptedInput::Add(int frame, Action action) {
    actions_.emplace(frame, std::move(action));
}

void ScriptedInput::SetAxis(std::string name, float value, int frame) {
    Add(frame, AxisAction{std::move(name), value});
}
void ScriptedInput::Press(std::string button, int frame) {
    Add(frame, ButtonAction{std::move(button), true});
}
void ScriptedInput::Release(std::string button, int frame) {
    Add(frame, ButtonAction{std::move(button), false});
}
// Needs a frame still to come: tapping frame 5 after frame 10 was sampled applies both halves at
// frame 11, and the press is never seen.
void ScriptedInput::Tap(std::string button, int frame) {
    Press(button, frame);
    Release(std::move(button), frame + 1);
}
void ScriptedInput::PressKey(KeyCode key, int frame) {
    Add(frame, KeyAction{key, true});
}
void ScriptedInput::ReleaseKey(KeyCode key, int frame) {
    Add(frame, KeyAction{key, false});
}
void ScriptedInput::TapKey(KeyCode key, int frame) {
    PressKey(key, frame);
    ReleaseKey(key, frame + 1);
}
void ScriptedInput::SetMousePosition(Vector2 position, int frame) {
    Add(frame, position);
}

void ScriptedInput::Sample(int frame, InputLevels& levels) {
    // Takes the keys up to and including frame, lowest first. At frame 3, keys -1, 2 and 3 apply
    // and 4 waits.
    auto end = actions_.upper_bound(frame);
    for (auto it = actions_.begin(); it != end; ++it) {
        const Action& a = it->second;
        if (auto* axis = std::get_if<AxisAction>(&a)) {
            levels.axes[axis->name] = axis->value;
        } else if (auto* button = std::get_if<ButtonAction>(&a)) {
            if (button->down)
                levels.buttons.insert(button->name);
            else
                levels.buttons.erase(button->name);
        } else if (auto* key = std::get_if<KeyAction>(&a)) {
            int index = static_cast<int>(key->key);
            // None and out-of-range keys are ignored; bitset::set throws on an index past its
            // size.
            if (index > 0 && index < kKeyCodeCount) levels.keys.set(static_cast<size_t>(index), key->down);
        } else {
            levels.mousePosition = std::get<Vector2>(a);
        }
    }
    actions_.erase(actions_.begin(), end);
}

}  // namespace engine
