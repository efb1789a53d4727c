/*
 * Scrolls the wall's texture by lowering one stored offset each frame and writing it to the
 * material.
 */
#include "game/flow/circle/DuWuWall.h"

#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Time.h"
#include "engine/render/Renderer.h"

namespace game {

void DuWuWall::Start() {
    y = 0.0f;
    duwuWall_ = GetComponent<engine::Renderer>();
}

void DuWuWall::Update() {
    // The offset is never wrapped: at speed 1 it reads -10 after ten seconds.
    y -= engine::Time::deltaTime() * speed;
    if (engine::Renderer* r = duwuWall_.Get())
        if (engine::Material* m = r->material()) m->mainTextureOffset = {0.0f, y};
}

void RegisterDuWuWall(engine::TypeRegistry& reg) {
    reg.Component<DuWuWall>("DuWuWall").Field("speed", &DuWuWall::speed);
}

}  // namespace game
