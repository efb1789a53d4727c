#pragma once
// An input source that plays a script: axis values set and buttons, keys and mouse buttons
// pressed and released at given frames. Tests and the host's input scripts use it.
//
// Frames are numbered as Context::FrameCount() reads during the frame (the first StepFrame
// is frame 1). An action for frame f takes effect at the start of frame f; an action whose
// frame has already passed (or kNextFrame) takes effect at the next sample. Actions of one
// frame apply in the order they were scripted, so Press then Release in one frame leaves the
// button up and is never seen: use Tap (held for exactly one frame) for a click.
#include <map>
#include <string>
#include <variant>

#include "engine/input/InputSource.h"

namespace engine {

class ScriptedInput : public InputSource {
  public:
    static constexpr int kNextFrame = -1;

    void SetAxis(std::string name, float value, int frame = kNextFrame);
    void Press(std::string button, int frame = kNextFrame);
    void Release(std::string button, int frame = kNextFrame);
    // Held during `frame` only: pressed at `frame`, released at the frame after.
    void Tap(std::string button, int frame);
    void PressKey(KeyCode key, int frame = kNextFrame);
    void ReleaseKey(KeyCode key, int frame = kNextFrame);
    void TapKey(KeyCode key, int frame);
    void SetMousePosition(Vector2 position, int frame = kNextFrame);
    // Actions not yet applied.
    size_t Pending() const { return actions_.size(); }

    void Sample(int frame, InputLevels& levels) override;

  private:
    struct AxisAction {
        std::string name;
        float value;
    };
    struct ButtonAction {
        std::string name;
        bool down;
    };
    struct KeyAction {
        KeyCode key;
        bool down;
    };
    using Action = std::variant<AxisAction, ButtonAction, KeyAction, Vector2>;
    void Add(int frame, Action action);
    std::multimap<int, Action> actions_;  // by frame; equal frames keep insertion order
};

}  // namespace engine
