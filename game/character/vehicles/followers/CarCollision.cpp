/*
 * Registers CarCollision under its name, without fields because the type holds no data.
 */
#include "game/character/vehicles/followers/CarCollision.h"

#include "engine/core/reflection/TypeRegistry.h"

namespace game {

void RegisterCarCollision(engine::TypeRegistry& reg) {
    reg.Component<CarCollision>("CarCollision");
}

}  // namespace game
