#pragma once
// ParachuteTypeManager: dresses a parachute model in the selected parachute skin.
//
// At creation it takes the mesh renderer of its own object; before its first frame it sets
// that renderer's material to parachuteMats[n], n being the stored "Parachute" selection
// (default 0). An index outside the material list (a skin this model has no material for, or
// a hand-edited profile) leaves the model's own material in place and is logged, as is a
// model without a mesh renderer. Nothing happens per frame.
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class ParachuteTypeManager : public engine::Component {
  public:
    // --- Set in the template -----------------------------------------------------------------
    std::vector<engine::Material> parachuteMats;  // one per parachute skin, by index

    // --- Found at creation ----------------------------------------------------------------
    engine::Ref<engine::MeshRenderer> pMesh;

    void Awake() override;
    void Start() override;
};

// Registers ParachuteTypeManager's configurable fields and the methods called on it by name.
void RegisterParachuteTypeManager(engine::TypeRegistry& registry);

}  // namespace game
