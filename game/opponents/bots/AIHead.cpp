/*
 * Registers the head marker by name, with no fields to bind.
 */
#include "game/opponents/bots/AIHead.h"

#include "engine/core/reflection/TypeRegistry.h"

namespace game {

void RegisterAIHead(engine::TypeRegistry& reg) {
    reg.Component<AIHead>("AIHead");
}

}  // namespace game
