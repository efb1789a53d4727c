/*
 * Keeps application state per context; calling it outside a ContextScope aborts in
 * Context::Current().
 */
#include "engine/core/runtime/Application.h"

#include "engine/core/runtime/Context.h"

namespace engine {

ApplicationState& Application::State() {
    return Context::Current().Slot<ApplicationState>();
}

}  // namespace engine
