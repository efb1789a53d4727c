#pragma once
// UIManager: a button that opens the loading scene.
#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class UIManager : public engine::Component {
  public:
    void LoadLoading();
};

// Registers UIManager's configurable fields and the methods called on it by name.
void RegisterUIManager(engine::TypeRegistry& registry);

}  // namespace game
