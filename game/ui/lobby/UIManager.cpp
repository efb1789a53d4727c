/*
 * Passes a button press to the current engine context, which loads the scene by name; registration
 * exposes LoadLoading under that string.
 */
#include "game/ui/lobby/UIManager.h"

#include "engine/core/reflection/TypeRegistry.h"
#include "engine/core/runtime/Context.h"

namespace game {

void UIManager::LoadLoading() {
    engine::Context::Current().LoadScene("LoadingScene");
}

void RegisterUIManager(engine::TypeRegistry& reg) {
    reg.Component<UIManager>("UIManager");
    reg.Method<&UIManager::LoadLoading>("LoadLoading");
}

}  // namespace game
