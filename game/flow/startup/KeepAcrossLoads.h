#pragma once
// Keeps its (root) object alive across every scene load. The start-up scene puts it on the
// objects that must exist from the lobby on and never be destroyed: the room connector and the
// room-state relay. Those classes do not arrange it themselves, so a test can create them in
// any scene without them outliving it.
#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class KeepAcrossLoads : public engine::Component {
  public:
    void Awake() override;
};

// Registers KeepAcrossLoads's configurable fields and the methods called on it by name.
void RegisterKeepAcrossLoads(engine::TypeRegistry& registry);

}  // namespace game
