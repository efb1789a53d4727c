/*
 * Puts the stored player name into the label once, on Awake, escaped so that markup in a name is
 * not interpreted.
 */
#include "game/ui/UserDetailshow.h"

#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/RichText.h"
#include "game/flow/PrefKeys.h"

namespace game {

void UserDetailshow::Awake() {
    if (engine::Text* label = NameText.Get())
        label->text = engine::EscapeRichText(engine::PlayerPrefs::GetString(PrefKeys::PlayerName));
}

}  // namespace game
