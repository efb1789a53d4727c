#pragma once
// AIDeathDrop: a bot template's list of drop templates. Nothing reads it: a bot's only loot is
// the gun it shows (AIMotor::DropItem).
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/reflection/FieldCodec.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class AIDeathDrop : public engine::Component {
  public:
    std::vector<engine::Template> dropItems;
};

void RegisterAIDeathDrop(engine::TypeRegistry& registry);

}  // namespace game
