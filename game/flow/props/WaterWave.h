#pragma once
// WaterWave: scrolling water. Each frame y falls by the frame time times speed and the sea
// material's main texture offset becomes (0, y).
#include "engine/core/objects/Component.h"
#include "engine/render/Material.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class WaterWave : public engine::Component {
  public:
    float speed = 1.0f;
    float y = 0.0f;
    engine::Material* Sea = nullptr;

    void Start() override;
    void Update() override;
};

void RegisterWaterWave(engine::TypeRegistry& registry);

}  // namespace game
