#include "game/GameTypes.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void RegisterGameTypes(engine::TypeRegistry& registry) {
    (void)registry;
}

}  // namespace game
