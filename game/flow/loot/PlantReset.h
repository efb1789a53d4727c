#pragma once
// PlantReset: sets a loot object down on the ground before its first frame.
//
// Each enable sets `Create`. At Start a ray goes from 5 above the object straight down, with
// no length limit, against the layers rays normally hit (triggers are never hit, so the item's
// own pick-up sphere does not stop it). When the first hit is on the ground layer (15) and
// `Create` is set, the object moves to the hit point with its up axis along the surface normal
// (its former rotation replaced) and `Create` is cleared; a first hit on anything else (a
// vehicle, a wall's top, a prop) leaves the object where it was placed.
//
// Choice: surfaces more than 0.5 above the object are passed over. The island's buildings have
// storeys 3 apart and their floors are ground-layer meshes, so the ray from 5 above an item on
// a ground floor would otherwise meet the floor above and lift the item into the room upstairs,
// out of reach of whoever walks over the spot where it was made. The 0.5 still catches an item
// made a little below the surface (dropped at a character's feet on a slope).
//
// Every copy of a networked item settles itself the same way, so the copies agree without a
// pose mirror.
#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class PlantReset : public engine::Component {
  public:
    static constexpr int GroundLayer = 15;
    static constexpr float RayStartHeight = 5.0f;
    static constexpr float HighestSurface = 0.5f;  // hits higher above the object are passed over

    bool Create = false;  // enabled since the last set-down

    void OnEnable() override;
    void Start() override;
};

void RegisterPlantReset(engine::TypeRegistry& registry);

}  // namespace game
