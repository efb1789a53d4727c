/*
 * Pins the first two points of a line renderer to two transforms, reading both again on every
 * Update so the line follows moving ends.
 */
#include "game/flow/props/CableRenderer.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"

namespace game {

void CableRenderer::Start() {
    cable = GetComponent<engine::LineRenderer>();
    // Update writes points 0 and 1, so both must exist; a longer line keeps its extra points.
    if (cable && cable->positions.size() < 2) cable->SetPositionCount(2);
}

void CableRenderer::Update() {
    if (!cable || !cableStart || !cableEnd) return;
    cable->SetPosition(0, cableStart->position());
    cable->SetPosition(1, cableEnd->position());
}

void RegisterCableRenderer(engine::TypeRegistry& reg) {
    reg.Component<CableRenderer>("CableRenderer")
        .Field("cableStart", &CableRenderer::cableStart)
        .Field("cableEnd", &CableRenderer::cableEnd);
}

}  // namespace game
