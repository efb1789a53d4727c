/*
 * Drives two scroll bars by polling: Start caches the character, and Update reads it each frame,
 * finding the car through the character's current car when one is needed. Each widget reference is
 * tested before use, so a scene can leave any of them unset.
 */
#include "game/ui/hud/Indicators.h"

#include "engine/core/base/Log.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"
#include "game/character/CarControl.h"
#include "game/character/CharacterControl.h"

namespace game {

void Indicators::Start() {
    Player = engine::Context::Current().FindWithTag("Player");
    playrScrpt = Player ? Player->GetComponent<CharacterControl>() : nullptr;
    carcontrScrpt = nullptr;
    if (!playrScrpt)
        engine::LogWarning("Indicators on " + gameObject().name() +
                           ": no character tagged \"Player\"; the bars stay as they are");
}

void Indicators::Update() {
    CharacterControl* character = playrScrpt.Get();
    if (!character) return;
    // Health 75 gives a size of 0.75; the float divisor keeps the fraction whatever numeric type
    // health has.
    if (healthBar) healthBar->SetSize(character->health / 100.0f);
    if (character->driving) {
        if (!carcontrScrpt && character->currCar)
            carcontrScrpt = character->currCar->GetComponent<CarControl>();
        if (CarControl* car = carcontrScrpt.Get()) {
            if (fuelUI) fuelUI->SetActive(true);
            if (fuelBar) fuelBar->SetSize(car->fuel / 100.0f);
            return;
        }
    }
    // Reached on foot and also while driving without a CarControl; dropping the reference makes
    // the next drive look up its own car.
    if (fuelUI) fuelUI->SetActive(false);
    carcontrScrpt = nullptr;
}

void RegisterIndicators(engine::TypeRegistry& reg) {
    // Player, the character and the car are found at run time, not scene data.
    reg.Component<Indicators>("Indicators")
        .Field("healthBar", &Indicators::healthBar)
        .Field("fuelBar", &Indicators::fuelBar)
        .Field("fuelUI", &Indicators::fuelUI);
}

}  // namespace game
