#pragma once
// CableRenderer: a cable drawn between two points; each frame its line runs from cableStart
// to cableEnd.
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "engine/render/LineRenderer.h"

namespace engine {
class TypeRegistry;
class Transform;
}  // namespace engine

namespace game {

class CableRenderer : public engine::Component {
  public:
    engine::LineRenderer* cable = nullptr;
    engine::Ref<engine::Transform> cableStart;
    engine::Ref<engine::Transform> cableEnd;

    void Start() override;
    void Update() override;
};

void RegisterCableRenderer(engine::TypeRegistry& registry);

}  // namespace game
