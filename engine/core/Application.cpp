/*
 * Reaches the application state through the current context, which must exist.
 */
#include "engine/core/Application.h"

#include "engine/core/Context.h"

namespace engine {

ApplicationState& Application::State() {
    return Context::Current().Slot<ApplicationState>();
}

}  // namespace engine
