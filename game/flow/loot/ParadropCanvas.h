#pragma once
// ParadropCanvas: the map marker of the airdrop crate.
//
// A scene singleton: at creation it takes the instance slot and hides its own object. A crate
// shows it and makes itself the target when it starts (the latest crate wins); while shown it
// stands at the target's horizontal position at height 240, and hides itself once the target is
// gone (the crate opened or was removed).
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/core/runtime/Context.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class ParadropCanvas : public engine::Component {
  public:
    static engine::Ref<ParadropCanvas>& Instance() { return engine::InstanceSlot<ParadropCanvas>(); }

    static constexpr float MarkerHeight = 240.0f;

    engine::Ref<engine::Transform> target;  // the crate it follows, or none

    void Awake() override;
    void Update() override;
};

void RegisterParadropCanvas(engine::TypeRegistry& registry);

}  // namespace game
