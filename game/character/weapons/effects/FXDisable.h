#pragma once
// FXDisable: on each effect that FXPoolManager serves; 1 s after every activation it gives its
// object back to the pool (deactivated, at the end of the list).
#include "engine/core/objects/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class FXDisable : public engine::Component {
  public:
    static constexpr float Lifetime = 1.0f;  // seconds active before going back

    void OnEnable() override;
    engine::Routine DisableLater();
};

// Registers FXDisable's configurable fields and the methods called on it by name.
void RegisterFXDisable(engine::TypeRegistry& registry);

}  // namespace game
