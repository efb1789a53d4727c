#pragma once
// UiController: an alternative panel switcher of an older HUD set-up. It switches its own
// on-foot and vehicle panels and a few buttons for walking, driving, riding a horse and
// gliding. No gameplay code calls it; whether a scene uses it is scene data. Instance() is the
// newest one created in the current context.
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class UiController : public engine::Component {
  public:
    static engine::Ref<UiController>& Instance() { return engine::InstanceSlot<UiController>(); }

    engine::Ref<engine::GameObject> playerPanel;
    engine::Ref<engine::GameObject> drivePanel;
    engine::Ref<engine::GameObject> runButton;
    engine::Ref<engine::GameObject> actionButton;
    engine::Ref<engine::GameObject> lockButton;
    engine::Ref<engine::GameObject> aimButton;

    // Stores Instance and runs Init.
    void Awake() override;

    void Init();    // on foot: player panel shown, vehicle panel and aim button hidden
    void Drive();   // vehicle panel with action and lock buttons, no run button
    void Horse();   // vehicle panel with run and action buttons, no lock button
    void Glider();  // vehicle panel without run, action or lock buttons
    void SetAimOn();
    void SetAimOff();
};

// Registers UiController's configurable fields and the methods called on it by name.
void RegisterUiController(engine::TypeRegistry& registry);

}  // namespace game
