#pragma once
// Registration of the plane's companions and the poison circle: the drop zone, the fog
// follower, the circle trigger, the safe area, the circle-centre markers and the fog wall.
namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterCircle(engine::TypeRegistry& registry);

}  // namespace game
