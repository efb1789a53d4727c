/*
 * Hides the panel by deactivating its own game object when the close handler, registered under its
 * name for outside callers, runs.
 */
#include "game/ui/lobby/DisconnectPanel.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"

namespace game {

void DisconnectPanel::OnCloseBtnDown() {
    gameObject().SetActive(false);
}

void RegisterDisconnectPanel(engine::TypeRegistry& reg) {
    reg.Component<DisconnectPanel>("DisconnectPanel");
    reg.Method<&DisconnectPanel::OnCloseBtnDown>("OnCloseBtnDown");
}

}  // namespace game
