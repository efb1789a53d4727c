#pragma once
// The start-up scene's driver: fixes the frame rate at 30, fits the window to the 1280x720
// design resolution, hands the configured promotion link to the host application, and opens
// the lobby ("BeginScene") half a second later.
//
// The fit keeps the design height of 720 on screens wider than 16:9 (and the design width of
// 1280 on taller ones), and only ever shrinks: a screen no larger than the design size keeps
// its own resolution. The width's parity is then flipped (even + 1, odd - 1), as the shipped
// game does, so 1920x1080 becomes 1281x720.
//
// Choice: a screen that reports a zero or negative size (no display yet, a broken driver)
// gets no fit at all rather than an aspect of infinity or NaN turned into a window size; the
// lobby still opens.
#include <string>

#include "engine/core/objects/Component.h"
#include "engine/core/runtime/Routine.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class ScreenResolutionController : public engine::Component {
  public:
    // The window size chosen by the fit; 0 while none was chosen.
    int scaleWidth = 0;
    int scaleHeight = 0;
    // Sent to the host application when enabled (configured in the scene).
    std::string promotionLink;

    void OnEnable() override;
    void Start() override;

    // The start-up routine: fit, apply, wait 0.5 s, load "BeginScene".
    engine::Routine SetResolution();

    // The design size for a screen of w x h, or 0 x 0 when the screen keeps its resolution
    // (no larger than the design size, or no usable size reported).
    static void FitDesignResolution(int screenWidth, int screenHeight, int& outWidth, int& outHeight);

    static constexpr int DesignWidth = 1280;
    static constexpr int DesignHeight = 720;
};

// Registers ScreenResolutionController's configurable fields and the methods called on it by name.
void RegisterScreenResolutionController(engine::TypeRegistry& registry);

}  // namespace game
