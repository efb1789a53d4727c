#include "game/character/PlayerCamera.h"

namespace game {

void PlayerCamera::Awake() {
    Instance() = this;
}

}  // namespace game
