#pragma once
// Game-visible time. The values game code reads are floats, as the game's own timers are;
// the engine keeps its clock in double (clock, unscaledClock) so that long runs do not
// drift. timeScale 0 pauses: no fixed steps, scaled waits and delayed calls freeze.
#include <cstdint>

namespace engine {

struct TimeState {
    float deltaTime = 0;  // scaled frame time; fixedDeltaTime inside FixedUpdate
    float unscaledDeltaTime = 0;
    float time = 0;  // scaled time at the start of this frame
    float unscaledTime = 0;
    float fixedDeltaTime = 0.02f;
    float smoothDeltaTime = 0;
    float timeScale = 1;
    int targetFrameRate = -1;
    int frameCount = 0;
    double clock = 0;  // scaled seconds, precise
    double unscaledClock = 0;
    double fixedClock = 0;  // scaled time consumed by fixed steps
    bool inFixedStep = false;
};

// Static-looking access to the current context's time.
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float fixedDeltaTime();
    static float smoothDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int frameCount();
    static void SetTargetFrameRate(int fps);
    static int targetFrameRate();
};

}  // namespace engine
