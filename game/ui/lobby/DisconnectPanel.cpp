#include "game/ui/lobby/DisconnectPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace game {

void DisconnectPanel::OnCloseBtnDown() {
    gameObject().SetActive(false);
}

void RegisterDisconnectPanel(engine::TypeRegistry& reg) {
    reg.Component<DisconnectPanel>("DisconnectPanel");
    reg.Method<&DisconnectPanel::OnCloseBtnDown>("OnCloseBtnDown");
}

}  // namespace game
