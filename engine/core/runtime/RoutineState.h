#pragma once
// Internal: the state of one started routine, shared by the scheduler and its handles.
#include <string>

#include "engine/core/objects/Object.h"
#include "engine/core/runtime/Routine.h"

namespace engine {
class Component;
namespace detail {

struct RoutineState {
    Routine::Handle handle;
    Ref<Component> owner;
    std::string name;
    double waitStartClock = 0;
    double waitStartUnscaled = 0;
    int waitSetFrame = 0;
    bool finished = false;
    bool executing = false;
    bool stopRequested = false;
};

}  // namespace detail
}  // namespace engine
