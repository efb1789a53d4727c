/*
 * Looks in LateUpdate, so the turn uses the position the target reached during this frame's
 * updates.
 */
#include "game/character/camera/LookAtCam.h"

#include "engine/core/reflection/TypeRegistry.h"

namespace game {

void LookAtCam::LateUpdate() {
    if (target) transform().LookAt(*target);
}

void RegisterLookAtCam(engine::TypeRegistry& reg) {
    reg.Component<LookAtCam>("LookAtCam").Field("target", &LookAtCam::target);
}

}  // namespace game
