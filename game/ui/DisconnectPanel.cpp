/*
 * Hides the object that carries this component when the close handler runs.
 */
#include "game/ui/DisconnectPanel.h"

#include "engine/core/GameObject.h"

namespace game {

void DisconnectPanel::OnCloseBtnDown() {
    gameObject().SetActive(false);
}

}  // namespace game
