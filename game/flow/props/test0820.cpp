/*
 * Writes a configurable colour into the renderer's material on each update, so a change to the
 * field shows on the next frame. Without a renderer Update does nothing.
 */
#include "game/flow/props/test0820.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/render/Renderer.h"

namespace game {

void test0820::Start() {
    auto* renderer = GetComponent<engine::MeshRenderer>();
    test = renderer ? renderer->sharedMaterial() : nullptr;
}

void test0820::Update() {
    if (test) test->SetColor("_Color", a);
}

void Registertest0820(engine::TypeRegistry& reg) {
    reg.Component<test0820>("test0820").Field("a", &test0820::a);
}

}  // namespace game
