#pragma once
// AIHead: marks a bot's head object (its collider is tagged "Head"). No fields, no behaviour.
#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class AIHead : public engine::Component {};

void RegisterAIHead(engine::TypeRegistry& registry);

}  // namespace game
