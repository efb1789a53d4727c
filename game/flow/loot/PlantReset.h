#pragma once
// PlantReset: sets a loot object down on the ground before its first frame.
//
// Each enable sets `Create`. At Start a ray goes from 5 above the object straight down, with
// no length limit, against the layers rays normally hit (triggers are never hit, so the item's
// own pick-up sphere does not stop it). When the first hit is on the ground layer (15) and
// `Create` is set, the object moves to the hit point with its up axis along the surface normal
// (its former rotation replaced) and `Create` is cleared; a first hit on anything else (a roof,
// a vehicle, water) leaves the object where it was placed.
//
// Every copy of a networked item settles itself the same way, so the copies agree without a
// pose mirror.
#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class PlantReset : public engine::Component {
  public:
    static constexpr int GroundLayer = 15;
    static constexpr float RayStartHeight = 5.0f;

    bool Create = false;  // enabled since the last set-down

    void OnEnable() override;
    void Start() override;
};

void RegisterPlantReset(engine::TypeRegistry& registry);

}  // namespace game
