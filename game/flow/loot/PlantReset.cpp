/*
 * Settles an object onto the ground below it, once per enable at most, by taking the first ray hit
 * that is not too far overhead.
 */
#include "game/flow/loot/PlantReset.h"

#include <vector>

#include "engine/core/objects/Transform.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/physics/Physics.h"

namespace game {

void PlantReset::OnEnable() {
    Create = true;
}

void PlantReset::Start() {
    engine::Vector3 at = transform().position();
    engine::Vector3 origin = at + engine::Vector3::up() * RayStartHeight;
    const engine::RaycastHit* first = nullptr;
    std::vector<engine::RaycastHit> hits = engine::Physics::RaycastAll(origin, engine::Vector3::down());
    // The first match is taken, so hits must come nearest first. For an item at height 10 the ray
    // starts at 15, passes a floor at 13 and stops at ground at 10.2, within the limit of 10.5.
    for (const engine::RaycastHit& h : hits)
        if (h.point.y <= at.y + HighestSurface) {
            first = &h;
            break;
        }
    if (!first || first->layer != GroundLayer || !Create) return;
    const engine::RaycastHit& hit = *first;
    transform().SetPositionAndRotation(hit.point,
                                       engine::Quaternion::FromToRotation(engine::Vector3::up(), hit.normal));
    Create = false;
}

void RegisterPlantReset(engine::TypeRegistry& reg) {
    reg.Component<PlantReset>("PlantReset").Field("Create", &PlantReset::Create);
}

}  // namespace game
