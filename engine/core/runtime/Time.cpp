/*
 * Forwards each static accessor to the TimeState of whichever context is current, so the same call
 * reads or changes a different clock when another context is current.
 */
#include "engine/core/runtime/Time.h"

#include "engine/core/runtime/Context.h"

namespace engine {

float Time::deltaTime() {
    return Context::Current().Time().deltaTime;
}
float Time::unscaledDeltaTime() {
    return Context::Current().Time().unscaledDeltaTime;
}
float Time::time() {
    return Context::Current().Time().time;
}
float Time::unscaledTime() {
    return Context::Current().Time().unscaledTime;
}
float Time::fixedDeltaTime() {
    return Context::Current().Time().fixedDeltaTime;
}
float Time::smoothDeltaTime() {
    return Context::Current().Time().smoothDeltaTime;
}
float Time::timeScale() {
    return Context::Current().Time().timeScale;
}
void Time::SetTimeScale(float scale) {
    // scale == scale is false only for NaN, so NaN and negative values both become 0, which
    // pauses: -2 stores 0, 0.5 stays 0.5.
    Context::Current().Time().timeScale = (scale >= 0.0f && scale == scale) ? scale : 0.0f;
}
int Time::frameCount() {
    return Context::Current().Time().frameCount;
}
void Time::SetTargetFrameRate(int fps) {
    Context::Current().Time().targetFrameRate = fps;
}
int Time::targetFrameRate() {
    return Context::Current().Time().targetFrameRate;
}

}  // namespace engine
