/*
 * Reads and changes the ScreenState slot of the current context, so each context has its own size
 * and change history.
 */
#include "engine/render/Screen.h"

#include <string>

#include "engine/core/base/Log.h"
#include "engine/core/runtime/Context.h"

namespace engine {

ScreenState& Screen::State() {
    return Context::Current().Slot<ScreenState>();
}
int Screen::width() {
    return State().width;
}
int Screen::height() {
    return State().height;
}
bool Screen::fullScreen() {
    return State().fullScreen;
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    constexpr int kMax = 16384;
    // A refusal drops the whole call: 1920x0 changes neither the width nor fullScreen and adds no
    // entry to changes.
    if (width < 1 || height < 1 || width > kMax || height > kMax) {
        LogWarning("Screen.SetResolution refused: " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    ScreenState& s = State();
    s.width = width;
    s.height = height;
    s.fullScreen = fullScreen;
    s.changes.push_back({width, height, fullScreen, Context::Current().FrameCount()});
}

}  // namespace engine
