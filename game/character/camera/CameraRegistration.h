#pragma once
// Registration of the cameras and their companions: the minimap camera and heading marker, the
// guide line, the orbit cameras and the small aiming and probing components.
namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterCameras(engine::TypeRegistry& registry);

}  // namespace game
