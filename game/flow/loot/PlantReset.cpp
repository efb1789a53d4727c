#include "game/flow/loot/PlantReset.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"

namespace game {

void PlantReset::OnEnable() {
    Create = true;
}

void PlantReset::Start() {
    engine::RaycastHit hit;
    engine::Vector3 origin = transform().position() + engine::Vector3::up() * RayStartHeight;
    if (!engine::Physics::Raycast(origin, engine::Vector3::down(), hit)) return;
    if (hit.layer != GroundLayer || !Create) return;
    transform().SetPositionAndRotation(hit.point,
                                       engine::Quaternion::FromToRotation(engine::Vector3::up(), hit.normal));
    Create = false;
}

void RegisterPlantReset(engine::TypeRegistry& reg) {
    reg.Component<PlantReset>("PlantReset").Field("Create", &PlantReset::Create);
}

}  // namespace game
