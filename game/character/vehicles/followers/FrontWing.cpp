/*
 * Carries the front wheel's local z over to the fork each frame and registers the two object
 * references. With either one unset the fork stays put.
 */
#include "game/character/vehicles/followers/FrontWing.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"

namespace game {

void FrontWing::Update() {
    if (!frontWheel || !FrontFork) return;
    Zpos = frontWheel->transform().localPosition().z;
    // The current position is read first so that x and y survive the write.
    engine::Vector3 p = FrontFork->transform().localPosition();
    FrontFork->transform().SetLocalPosition({p.x, p.y, Zpos});
}

void RegisterFrontWing(engine::TypeRegistry& reg) {
    reg.Component<FrontWing>("FrontWing")
        .Field("frontWheel", &FrontWing::frontWheel)
        .Field("FrontFork", &FrontWing::FrontFork);
}

}  // namespace game
