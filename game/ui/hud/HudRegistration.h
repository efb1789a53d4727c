#pragma once
// Registration of the in-match HUD: the HUD panel with its widget fields and the handlers its
// widgets call by name, the weapon-slot records, the older bars and the panel switcher.
namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterHud(engine::TypeRegistry& registry);

}  // namespace game
