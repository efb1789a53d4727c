#pragma once
// CombineMeshes: before the first frame, the meshes below this object are merged into one
// child "Combined mesh" per material (each filter's renderer's first material), and the
// source renderers are disabled. Meshes are named assets here, so the merged mesh is recorded
// as the list of its sources' names ("Combined:<a>+<b>..."), which is all a headless world
// draws.
#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class CombineMeshes : public engine::Component {
  public:
    void Start() override;
};

void RegisterCombineMeshes(engine::TypeRegistry& registry);

}  // namespace game
