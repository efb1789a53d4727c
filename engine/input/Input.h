#pragma once
// engine/input: the on-screen joystick's named virtual axes and buttons, keys and the mouse,
// as game code reads them, acting on the current context's InputSystem:
//   float h = engine::Input::GetAxis("Horizontal");
//   if (engine::Input::GetButtonDown("Jump")) ...          // pressed this frame
//   if (engine::Input::GetKeyDown(engine::KeyCode::K)) ...
// GetButton is "held", GetButtonDown "went down this frame", GetButtonUp "went up this
// frame"; all are sampled once at the start of the frame and stable within it. Input comes
// from an InputSource installed on the context's InputSystem: a ScriptedInput (tests and the
// host's scripts), a CallbackInputSource (the autopilot), or none. Mouse axes are ordinary
// axes named "Mouse X" and "Mouse Y"; mouse buttons 0..2 are KeyCode::Mouse0..Mouse2. The
// module has no component types, so there is nothing to register.
#include <string_view>

#include "engine/input/InputSystem.h"

namespace engine {

struct Input {
    static float GetAxis(std::string_view name);
    // No smoothing is applied to any axis, so the raw value is the same.
    static float GetAxisRaw(std::string_view name) { return GetAxis(name); }
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    static bool anyKey();
    static InputSystem& State();
};

}  // namespace engine
