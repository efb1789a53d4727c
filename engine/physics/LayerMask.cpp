/*
 * Forwards layer names and masks to the PhysicsWorld of the current context, so the same name can
 * mean different layers in different contexts.
 */
#include "engine/physics/LayerMask.h"

#include "engine/physics/world/PhysicsWorld.h"

namespace engine {

int LayerMask::NameToLayer(std::string_view name) {
    return Context::Current().GetSystem<PhysicsWorld>().NameToLayer(name);
}

std::string LayerMask::LayerToName(int layer) {
    return Context::Current().GetSystem<PhysicsWorld>().LayerName(layer);
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    PhysicsWorld& world = Context::Current().GetSystem<PhysicsWorld>();
    unsigned mask = 0;
    for (std::string_view n : names) {
        int layer = world.NameToLayer(n);
        // Skipping -1 also avoids a negative shift. With the default names, "Water" and "UI" give
        // 16 | 32 = 48.
        if (layer >= 0) mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

void LayerMask::SetLayerName(int layer, std::string name) {
    Context::Current().GetSystem<PhysicsWorld>().SetLayerName(layer, std::move(name));
}

}  // namespace engine
