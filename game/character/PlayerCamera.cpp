#include "game/character/PlayerCamera.h"

#include "engine/core/TypeRegistry.h"

namespace game {

void PlayerCamera::Awake() {
    Instance() = this;
}

void RegisterPlayerCamera(engine::TypeRegistry& reg) {
    reg.Component<PlayerCamera>("PlayerCamera").Field("target", &PlayerCamera::target);
}

}  // namespace game
