/*
 * Runs the start-up scene from enabling to leaving it. Enabling sends the promotion link, then
 * Start sets the frame rate and starts the SetResolution routine. That routine asks
 * FitDesignResolution for a size, keeps it in scaleWidth and scaleHeight, applies it and later
 * loads the next scene. Zero in those two fields means that no size was chosen, so a refused fit
 * and an unneeded one both skip the resize.
 */
#include "game/flow/startup/ScreenResolutionController.h"

#include <cmath>
#include <string>

#include "engine/core/base/Log.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "engine/core/runtime/Time.h"
#include "engine/render/Screen.h"
#include "game/flow/startup/SendToAndroid.h"

namespace game {

void ScreenResolutionController::FitDesignResolution(int screenWidth, int screenHeight, int& outWidth,
                                                     int& outHeight) {
    outWidth = 0;
    outHeight = 0;
    if (screenWidth <= 0 || screenHeight <= 0) return;
    const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    const float design = 16.0f / 9.0f;
    int width = DesignWidth;
    int height = DesignHeight;
    // One side grows past the design size so that the screen's shape is kept: 2000x1000 has aspect
    // 2 and gives 1440x720, while 1500x1200 has aspect 1.25 and gives 1280x1024.
    if (aspect > design)
        width = static_cast<int>(std::floor(static_cast<float>(DesignHeight) * aspect));
    else if (aspect < design)
        height = static_cast<int>(std::floor(static_cast<float>(DesignWidth) / aspect));
    if (static_cast<float>(width) / static_cast<float>(screenWidth) < 1.0f) {
        outWidth = width;
        outHeight = height;
    }
}

void ScreenResolutionController::OnEnable() {
    SendToAndroid::Instance().SendToAndroidWithStringInfo(promotionLink);
}

void ScreenResolutionController::Start() {
    engine::Time::SetTargetFrameRate(30);
    StartRoutine(SetResolution(), "SetResolution");
}

engine::Routine ScreenResolutionController::SetResolution() {
    // Sizes that are already set win: the fit runs only while both are 0, and with just one of
    // them set neither the fit nor the resize happens.
    if (scaleWidth == 0 && scaleHeight == 0) {
        const int w = engine::Screen::width();
        const int h = engine::Screen::height();
        if (w <= 0 || h <= 0)
            engine::LogWarning("ScreenResolutionController: the screen reports " + std::to_string(w) + "x" +
                               std::to_string(h) + "; the resolution is left as it is");
        FitDesignResolution(w, h, scaleWidth, scaleHeight);
    }
    if (scaleWidth > 0 && scaleHeight > 0) {
        // The flip goes into a local, so scaleWidth keeps the fitted width.
        const int width = scaleWidth % 2 == 0 ? scaleWidth + 1 : scaleWidth - 1;
        engine::Screen::SetResolution(width, scaleHeight, true);
    }
    co_await engine::Wait::Seconds(0.5f);
    engine::Context::Current().LoadScene("BeginScene");
}

void RegisterScreenResolutionController(engine::TypeRegistry& reg) {
    reg.Component<ScreenResolutionController>("ScreenResolutionController")
        .Field("scaleWidth", &ScreenResolutionController::scaleWidth)
        .Field("scaleHeight", &ScreenResolutionController::scaleHeight)
        .Field("promotionLink", &ScreenResolutionController::promotionLink);
    reg.Method<&ScreenResolutionController::SetResolution>("SetResolution");
}

}  // namespace game
