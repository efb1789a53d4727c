/*
 * Both accessors return a reference into the context's slot, so a write through it changes that
 * context's options.
 */
#include "game/flow/match/MatchOptions.h"

#include "engine/core/runtime/Context.h"

namespace game {

MatchOptions& MatchOptions::Current() {
    return engine::Context::Current().Slot<MatchOptions>();
}

MatchOptions& MatchOptions::Of(engine::Context& context) {
    return context.Slot<MatchOptions>();
}

}  // namespace game
