#pragma once
// DisconnectPanel: the lobby's notice after a lost connection (the lobby shows it when it
// opens with "isDisconnect" = 1); its close button hides it.
#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class DisconnectPanel : public engine::Component {
  public:
    void OnCloseBtnDown();
};

// Registers DisconnectPanel's configurable fields and the methods called on it by name.
void RegisterDisconnectPanel(engine::TypeRegistry& registry);

}  // namespace game
