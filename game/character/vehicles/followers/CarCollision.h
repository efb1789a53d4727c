#pragma once
// CarCollision: an empty marker the vehicle templates carry; nothing reads it and it has no
// behaviour.
#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class CarCollision : public engine::Component {};

void RegisterCarCollision(engine::TypeRegistry& registry);

}  // namespace game
