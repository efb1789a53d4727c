/*
 * Registers the drop list component and binds its dropItems field by name.
 */
#include "game/opponents/bots/AIDeathDrop.h"

#include "engine/core/reflection/TypeRegistry.h"

namespace game {

void RegisterAIDeathDrop(engine::TypeRegistry& reg) {
    reg.Component<AIDeathDrop>("AIDeathDrop").Field("dropItems", &AIDeathDrop::dropItems);
}

}  // namespace game
