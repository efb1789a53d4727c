#pragma once
// PanelOpener: lets a button show a panel that no game component opens (the skin panel's
// glider tab). Content wires the button's onClick to "Open" on the object that holds this
// component; the panel is set in the scene. Without a panel it logs and does nothing.
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Object.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class PanelOpener : public engine::Component {
  public:
    engine::Ref<engine::GameObject> panel;  // set in the scene

    void Open();
};

// Registers PanelOpener's configurable fields and the methods called on it by name.
void RegisterPanelOpener(engine::TypeRegistry& registry);

}  // namespace game
