/*
 * Registers DuQuanPos by name alone, with no fields or methods.
 */
#include "game/flow/DuQuanPos.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void RegisterDuQuanPos(engine::TypeRegistry& reg) {
    reg.Component<DuQuanPos>("DuQuanPos");
}

}  // namespace game
