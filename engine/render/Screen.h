#pragma once
// The screen of the current context: 1280x720 headless. SetResolution changes the size (the
// headless window simply becomes that size) and is recorded; sizes outside 1..16384 are
// refused (logged).
#include <vector>

namespace engine {

struct ScreenState {
    int width = 1280;
    int height = 720;
    bool fullScreen = true;
    struct Change {
        int width, height;
        bool fullScreen;
        int frame;
    };
    std::vector<Change> changes;  // every accepted SetResolution, in order
};

struct Screen {
    static int width();
    static int height();
    static bool fullScreen();
    static void SetResolution(int width, int height, bool fullScreen);
    static ScreenState& State();
};

}  // namespace engine
