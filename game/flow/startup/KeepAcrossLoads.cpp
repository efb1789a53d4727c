#include "game/flow/startup/KeepAcrossLoads.h"

#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"

namespace game {

// On a child this keeps its whole root object, as the engine keeps roots only.
void KeepAcrossLoads::Awake() {
    engine::Context::Current().DontDestroyOnLoad(gameObject());
}

void RegisterKeepAcrossLoads(engine::TypeRegistry& reg) {
    reg.Component<KeepAcrossLoads>("KeepAcrossLoads");
}

}  // namespace game
