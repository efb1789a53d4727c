/*
 * Derives the chain's local height from the rear wheel in each physics step and registers the two
 * references it needs.
 */
#include "game/character/vehicles/followers/Chain.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"

namespace game {

void Chain::FixedUpdate() {
    if (!rearWheel || !chain) return;
    Ypos = rearWheel->transform().localPosition().y;
    engine::Vector3 p = chain->transform().localPosition();
    // Only y is replaced; x and z are written back as read.
    chain->transform().SetLocalPosition({p.x, Ypos * 2.0f, p.z});
}

void RegisterChain(engine::TypeRegistry& reg) {
    reg.Component<Chain>("Chain").Field("rearWheel", &Chain::rearWheel).Field("chain", &Chain::chain);
}

}  // namespace game
