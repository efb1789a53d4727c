#include "engine/core/runtime/Routine.h"

#include <exception>

#include "engine/core/base/Log.h"
#include "engine/core/runtime/RoutineState.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // Game code does not signal failures by exceptions; one escaping a routine is a bug. Log
    // it and end the routine rather than the process.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        LogError(std::string("routine ended by exception: ") + e.what());
    } catch (...) {
        LogError("routine ended by an unknown exception");
    }
}

bool RoutineHandle::Running() const {
    return state && !state->finished && !state->stopRequested;
}

WaitAwaiter WaitFor(const RoutineHandle& routine) {
    WaitRequest r;
    r.kind = WaitRequest::Kind::Routine;
    r.routine = routine.state;
    return {std::move(r)};
}

}  // namespace engine
