/*
 * Makes the marker component known to the type registry by its name.
 */
#include "game/flow/circle/PoisonCircleTrigger.h"

#include "engine/core/reflection/TypeRegistry.h"

namespace game {

void RegisterPoisonCircleTrigger(engine::TypeRegistry& reg) {
    reg.Component<PoisonCircleTrigger>("PoisonCircleTrigger");
}

}  // namespace game
