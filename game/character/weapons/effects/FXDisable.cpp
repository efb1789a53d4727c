/*
 * Puts a time limit on each activation of an effect: enabling starts a routine that waits out
 * Lifetime and then hands the object to FXPoolManager, whose GetInstance makes a pool if none
 * exists.
 */
#include "game/character/weapons/effects/FXDisable.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "game/character/weapons/pools/FXPoolManager.h"

namespace game {

void FXDisable::OnEnable() {
    StartRoutine(DisableLater(), "DisableLater");
}

engine::Routine FXDisable::DisableLater() {
    co_await engine::Wait::Seconds(Lifetime);
    FXPoolManager::GetInstance().Disable(gameObject());
}

void RegisterFXDisable(engine::TypeRegistry& reg) {
    reg.Component<FXDisable>("FXDisable");
    reg.Method<&FXDisable::DisableLater>("DisableLater");
}

}  // namespace game
