#pragma once
// UserDetailshow: shows the saved "PlayerName" at creation. The name is the player's own
// input, so markup in it is escaped and shows literally.
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "engine/ui/Text.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class UserDetailshow : public engine::Component {
  public:
    engine::Ref<engine::Text> NameText;

    void Awake() override;
};

// Registers UserDetailshow's configurable fields and the methods called on it by name.
void RegisterUserDetailshow(engine::TypeRegistry& registry);

}  // namespace game
