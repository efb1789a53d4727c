/*
 * Asks the current engine context to load the scene named LoadingScene.
 */
#include "game/ui/UIManager.h"

#include "engine/core/Context.h"

namespace game {

void UIManager::LoadLoading() {
    engine::Context::Current().LoadScene("LoadingScene");
}

}  // namespace game
