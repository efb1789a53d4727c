#pragma once
// Cars, bikes and horses: the vehicles, their network views, the mesh followers, the fuel can.

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterVehicles(engine::TypeRegistry& registry);

}  // namespace game
