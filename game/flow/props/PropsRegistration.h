#pragma once
// The world props: doors, building level-of-detail, distance-switched models, glass, hedges
// and loose props, merged meshes, cables, scrolling water and the test probes.

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterProps(engine::TypeRegistry& registry);

}  // namespace game
