/*
 * Fills the career panel's labels from PlayerPrefs each time the panel is enabled, so figures
 * changed while it was closed appear on the next opening. It only reads the profile and writes
 * nothing back.
 */
#include "game/ui/lobby/SourcePanelManager.h"

#include "engine/core/base/NumberText.h"
#include "engine/core/reflection/TypeRegistry.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/profile/PrefKeys.h"
#include "game/ui/lobby/RealKaitngShow.h"

namespace game {

namespace {
// Skips a label the scene leaves unset, so one missing label does not stop the others from being
// filled.
void Show(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.Get()) t->text = std::move(text);
}
}  // namespace

void SourcePanelManager::OnEnable() {
    using engine::PlayerPrefs;
    // Coins are rounded and grouped, so 12500 reads "12,500". The three figures below go through
    // FormatFloat, which adds no separators; like the coins, they are read as floats and show 0
    // when absent.
    Show(money, RealKaitngShow::GetMoneyStr(PlayerPrefs::GetFloat(PrefKeys::Money, 0.0f)));
    Show(firstCount, engine::FormatFloat(PlayerPrefs::GetFloat(PrefKeys::FirstCount, 0.0f)));
    Show(killSource, engine::FormatFloat(PlayerPrefs::GetFloat(PrefKeys::KillSource, 0.0f)));
    Show(allSource, engine::FormatFloat(PlayerPrefs::GetFloat(PrefKeys::AllSource, 0.0f)));
}

void RegisterSourcePanelManager(engine::TypeRegistry& reg) {
    reg.Component<SourcePanelManager>("SourcePanelManager")
        .Field("money", &SourcePanelManager::money)
        .Field("firstCount", &SourcePanelManager::firstCount)
        .Field("killSource", &SourcePanelManager::killSource)
        .Field("allSource", &SourcePanelManager::allSource);
}

}  // namespace game
