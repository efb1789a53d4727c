#pragma once
// Where input comes from: the levels (held or not, axis values) an input source reports,
// and the source interface the input system samples once per frame.
//
// A source only reports levels; the input system derives "pressed this frame" and
// "released this frame" by comparing with the previous frame. A press therefore lasts at
// least one frame, and a source cannot make a button go down and up unseen.
#include <array>
#include <bitset>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/core/base/Math.h"

namespace engine {

// Keyboard keys and mouse buttons by name (the keys the game and its debug aids read).
enum class KeyCode : int {
    None = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Tab,
    Backspace,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Mouse0,
    Mouse1,
    Mouse2,
    Count
};
inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// The input levels of one frame.
struct InputLevels {
    // Named virtual axes of the on-screen joystick ("Horizontal", "TouchVertical") and the
    // mouse axes ("Mouse X", "Mouse Y", the movement of this frame). Absent reads as 0.
    std::map<std::string, float, std::less<>> axes;
    // Named virtual buttons held down ("Fire", "Jump").
    std::set<std::string, std::less<>> buttons;
    std::bitset<kKeyCodeCount> keys;  // keys and mouse buttons held
    Vector2 mousePosition;            // pixels, origin at the bottom left
};

class InputSource {
  public:
    virtual ~InputSource() = default;
    // Called at the start of frame `frame` (Context::FrameCount()). `levels` holds the
    // previous frame's levels; the source changes what it wants.
    virtual void Sample(int frame, InputLevels& levels) = 0;
};

// A source driven by a callback: the autopilot, or any code that computes input per frame.
class CallbackInputSource : public InputSource {
  public:
    using Callback = std::function<void(int frame, InputLevels& levels)>;
    explicit CallbackInputSource(Callback callback) : callback_(std::move(callback)) {}
    void Sample(int frame, InputLevels& levels) override {
        if (callback_) callback_(frame, levels);
    }

  private:
    Callback callback_;
};

}  // namespace engine
