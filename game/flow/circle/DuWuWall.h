#pragma once
// DuWuWall: scrolls the texture of the poison fog wall: every frame y -= dt × speed and the
// main texture offset of the wall's material becomes (0, y).
//
// Choices:
// - The engine's renderers hold their materials by value, so the scroll shows on this wall's
//   own renderer; the renderer is kept (found at start) and its material read each frame, never
//   a pointer into its material list.
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"

namespace engine {
class Renderer;
class TypeRegistry;
}  // namespace engine

namespace game {

class DuWuWall : public engine::Component {
  public:
    float speed = 1.0f;  // texture units per second
    float y = 0.0f;      // current vertical offset

    void Start() override;
    void Update() override;

  private:
    engine::Ref<engine::Renderer> duwuWall_;  // the mesh renderer on its own object
};

// Registers DuWuWall's configurable fields.
void RegisterDuWuWall(engine::TypeRegistry& registry);

}  // namespace game
