#pragma once
// The per-context input state: sampled from the installed source once, at the start of each
// frame (before anything else runs), and read by game code through engine::Input.
//
// Everything read during a frame comes from that one sample, so a button pressed this frame
// reads as pressed in every FixedUpdate, Update and LateUpdate of the frame and in no other
// frame, whatever order components run in. Non-finite axis values from a source read as 0.
// Without a source every axis reads 0 and nothing is held.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/runtime/Context.h"
#include "engine/input/InputSource.h"
#include "engine/input/ScriptedInput.h"

namespace engine {

class InputSystem : public System {
  public:
    void SetSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }
    InputSource* Source() const { return source_.get(); }
    // The installed scripted source; installs a new one (replacing any other source) when the
    // current source is not scripted.
    ScriptedInput& Script();
    // Installs a callback source (the autopilot).
    void SetCallback(CallbackInputSource::Callback callback) {
        source_ = std::make_unique<CallbackInputSource>(std::move(callback));
    }

    float Axis(std::string_view name) const;
    bool Button(std::string_view name) const { return current_.buttons.count(name) > 0; }
    bool ButtonDown(std::string_view name) const { return Button(name) && !previous_.buttons.count(name); }
    bool ButtonUp(std::string_view name) const { return !Button(name) && previous_.buttons.count(name) > 0; }
    bool Key(KeyCode key) const { return Held(current_, key); }
    bool KeyDown(KeyCode key) const { return Held(current_, key) && !Held(previous_, key); }
    bool KeyUp(KeyCode key) const { return !Held(current_, key) && Held(previous_, key); }
    bool AnyKey() const { return current_.keys.any() || !current_.buttons.empty(); }
    Vector2 MousePosition() const { return current_.mousePosition; }
    const InputLevels& Levels() const { return current_; }

    void FrameStart(Context& context) override;
    int Order() const override { return -1000; }  // input comes first in the frame

  private:
    static bool Held(const InputLevels& levels, KeyCode key) {
        int i = static_cast<int>(key);
        return i > 0 && i < kKeyCodeCount && levels.keys.test(static_cast<size_t>(i));
    }
    std::unique_ptr<InputSource> source_;
    InputLevels previous_;
    InputLevels current_;
};

}  // namespace engine
