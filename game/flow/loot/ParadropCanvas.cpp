/*
 * Keeps the airdrop marker above its target and hides it when the target is gone. An inactive
 * object gets no Update, so a crate must both switch the marker on and set `target`.
 */
#include "game/flow/loot/ParadropCanvas.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"

namespace game {

void ParadropCanvas::Awake() {
    Instance() = this;
    gameObject().SetActive(false);
}

void ParadropCanvas::Update() {
    engine::Transform* followed = target.Get();
    if (!followed) {
        gameObject().SetActive(false);
        return;
    }
    engine::Vector3 p = followed->position();
    transform().SetPosition({p.x, MarkerHeight, p.z});
}

void RegisterParadropCanvas(engine::TypeRegistry& reg) {
    reg.Component<ParadropCanvas>("ParadropCanvas").Field("target", &ParadropCanvas::target);
}

}  // namespace game
