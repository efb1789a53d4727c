#pragma once
// Indicators: the health and fuel bars of an older HUD set-up. No gameplay code calls it;
// whether a scene uses it is scene data (the game's own HUD shows health through
// GameOnThePadPanel instead).
//
// Before its first frame it takes the active object tagged "Player" and that object's
// character, and forgets any car. Every frame the health bar's handle size is the character's
// health / 100; while the character drives, the fuel panel is shown and the fuel bar's size is
// the car's fuel / 100, read from the older car component of the character's current car. That
// component is taken once when driving starts and kept until the character leaves the car, so
// a car change noticed mid-drive does not switch the bar.
//
// Choices:
// - Sizes outside 0..1 (health above 100, negative fuel) are clamped by the scroll bar.
// - No character at start (nothing tagged "Player", or no character on it) is logged once and
//   the bars are then left as they are; a character destroyed later leaves them the same way.
// - A driven car without the older car component has no fuel to show: the fuel panel stays
//   hidden, and the component is looked for again next frame.
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Object.h"
#include "engine/ui/Scrollbar.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class CarControl;
class CharacterControl;

class Indicators : public engine::Component {
  public:
    engine::Ref<engine::Scrollbar> healthBar;
    engine::Ref<engine::Scrollbar> fuelBar;
    engine::Ref<engine::GameObject> fuelUI;  // the fuel panel, shown only while driving
    engine::Ref<engine::GameObject> Player;  // the object tagged "Player", found at start
    engine::Ref<CharacterControl> playrScrpt;
    engine::Ref<CarControl> carcontrScrpt;  // the car being driven; none while on foot

    void Start() override;
    void Update() override;
};

// Registers Indicators's configurable fields and the methods called on it by name.
void RegisterIndicators(engine::TypeRegistry& registry);

}  // namespace game
