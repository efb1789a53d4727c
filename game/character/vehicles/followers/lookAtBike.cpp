/*
 * Aims a bone at a target and then applies the offsets, each frame, once both references are set.
 */
#include "game/character/vehicles/followers/lookAtBike.h"

#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"

namespace game {

void lookAtBike::LateUpdate() {
    if (!boneToRotate || !objToLook) return;
    // LookAt sets the rotation anew, so the turn below does not pile up from frame to frame. The
    // target's right axis serves as the up direction and so decides the bone's roll.
    boneToRotate->LookAt(objToLook->position(), objToLook->right());
    boneToRotate->Rotate({boneToRotate->localRotation().x + OffsetX, OffsetY, OffsetZ});
}

void RegisterlookAtBike(engine::TypeRegistry& reg) {
    reg.Component<lookAtBike>("lookAtBike")
        .Field("boneToRotate", &lookAtBike::boneToRotate)
        .Field("OffsetX", &lookAtBike::OffsetX)
        .Field("OffsetY", &lookAtBike::OffsetY)
        .Field("OffsetZ", &lookAtBike::OffsetZ)
        .Field("objToLook", &lookAtBike::objToLook);
}

}  // namespace game
