/*
 * Implements the start-up and display helpers that both match controllers inherit.
 * RecordStartState fills the audio references and the skin index from the scene and the stored
 * preferences, while the alive-count setter pushes each new value to the HUD. The two text helpers
 * are static and use no controller state.
 */
#include "game/flow/match/MatchControllerBase.h"

#include "engine/core/base/Log.h"
#include "engine/core/base/NumberText.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/runtime/Context.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/ui/hud/GameOnThePadPanel.h"

namespace game {

void MatchControllerBase::AliveCount(float value) {
    // Stored before the HUD lookup, so the count is kept even when no HUD exists yet.
    aliveCount = value;
    if (GameOnThePadPanel* hud = GameOnThePadPanel::Instance().Get())
        hud->SetAliveText(engine::FormatFloat(value));
}

std::string MatchControllerBase::settimefarmat(float t) {
    // The fraction is dropped, so 125.9 shows as "2:05". There is no hours part: 3600 gives
    // "60:00".
    int whole = static_cast<int>(t);
    int minutes = whole / 60;
    int seconds = whole % 60;
    std::string text = std::to_string(minutes) + ":";
    if (seconds >= 0 && seconds < 10) text += "0";
    return text + std::to_string(seconds);
}

std::string MatchControllerBase::ResourceName(const engine::Template& templ) {
    if (const engine::ContentFile* file = engine::Context::Current().Content().Template(templ.path)) {
        const nlohmann::json& root = file->root;
        // Each level is tested before it is read, since indexing a const JSON object with a
        // missing key is undefined.
        if (root.contains("object") && root["object"].is_object() && root["object"].contains("name") &&
            root["object"]["name"].is_string())
            return root["object"]["name"].get<std::string>();
    }
    // Without a slash the whole path is returned.
    size_t slash = templ.path.rfind('/');
    return slash == std::string::npos ? templ.path : templ.path.substr(slash + 1);
}

void MatchControllerBase::HidePoisonAlarm() {
    if (poisonAlarm) poisonAlarm->SetActive(false);
}

void MatchControllerBase::RecordStartState() {
    engine::Context& ctx = engine::Context::Current();
    audioManager = ctx.Find("AudioManager");
    mainAudio = GetComponent<engine::AudioSource>();
    poisonAudio = poisonAlarm ? poisonAlarm->GetComponent<engine::AudioSource>() : nullptr;

    int skin = engine::PlayerPrefs::GetInt(PrefKeys::Skin, 0);
    if (skin < 0 || static_cast<size_t>(skin) >= playerPrefabs.size()) {
        // With an empty template list even skin 0 fails the range test, but silently, so
        // characterIndex 0 does not prove that a template exists.
        if (skin != 0)
            engine::LogWarning("match controller: stored skin " + std::to_string(skin) +
                               " is not one of the " + std::to_string(playerPrefabs.size()) +
                               " character templates; using 0");
        skin = 0;
    }
    characterIndex = skin;
}

}  // namespace game
