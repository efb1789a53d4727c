#pragma once
// The shipped content plus a "HudOnly" scene: the language controller (the HUD's texts read in
// the player's language) and the game's HUD template, nothing else, for tests of the HUD alone.
#include <memory>

#include <nlohmann/json.hpp>

#include "tests/support/SceneHelpers.h"

namespace uitest {

inline std::shared_ptr<engine::ContentLibrary> HudOnlyContent() {
    std::shared_ptr<engine::ContentLibrary> content = testsupport::LoadContentOrEmpty(BR_CONTENT_DIR);
    content->AddScene("HudOnly", nlohmann::json::parse(R"({"objects": [
        {"name": "GameLanguageController", "components": [{"type": "GameLanguageController", "_font": [0, 1]}]},
        {"template": "UI/GameOnThePadPanel"}]})"));
    return content;
}

}  // namespace uitest
