#pragma once
// An animation clip as the headless animator sees it: a name, a length, whether it loops,
// the events it raises at normalised times, and the root velocity it drives when root
// motion is on. There are no curves: poses are never computed headless.
#include <string>
#include <vector>

#include "engine/core/base/Math.h"
#include "engine/core/reflection/Value.h"

namespace engine {

struct AnimationEvent {
    float time = 0;            // normalised, 0..1 of the clip
    std::string functionName;  // a registered method of a component on the animator's object
    Value argument;            // none, int, float or string
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds, > 0
    bool loop = false;
    std::vector<AnimationEvent> events;  // ordered by time
    Vector3 rootVelocity{};              // metres per second, in the object's local space
    Vector3 rootAngularVelocity{};       // Euler degrees per second, local
};

}  // namespace engine
