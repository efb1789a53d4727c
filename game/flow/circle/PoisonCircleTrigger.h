#pragma once
// PoisonCircleTrigger: an empty marker component of the circle's objects; nothing reads it and
// it has no behaviour.
#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class PoisonCircleTrigger : public engine::Component {};

// Registers PoisonCircleTrigger.
void RegisterPoisonCircleTrigger(engine::TypeRegistry& registry);

}  // namespace game
