/*
 * Scrolls a material's texture by moving its offset a little each frame. Start fetches the
 * material that Update then writes, and a missing renderer leaves Sea null, so y still advances
 * but nothing is drawn from it.
 */
#include "game/flow/props/WaterWave.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Time.h"
#include "engine/render/Renderer.h"

namespace game {

void WaterWave::Start() {
    y = 0.0f;
    auto* renderer = GetComponent<engine::MeshRenderer>();
    Sea = renderer ? renderer->sharedMaterial() : nullptr;
}

void WaterWave::Update() {
    // Frame time makes the scroll rate independent of frame rate: at speed 1, a 0.02 s frame takes
    // y from 0 to -0.02.
    y -= engine::Time::deltaTime() * speed;
    if (Sea) Sea->mainTextureOffset = engine::Vector2{0.0f, y};
}

void RegisterWaterWave(engine::TypeRegistry& reg) {
    reg.Component<WaterWave>("WaterWave").Field("speed", &WaterWave::speed);
}

}  // namespace game
