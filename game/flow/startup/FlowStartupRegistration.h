#pragma once
// Registration of the start-up scene's driver, the room connector, the loading scene's driver
// and the keeper of objects that outlive scene loads, with the methods reached by name (delayed
// calls, routines, the host application's mode callback).
namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterFlowStartup(engine::TypeRegistry& registry);

}  // namespace game
