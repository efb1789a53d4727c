/*
 * Fills the name label once, in Awake, from the player preferences, so a name saved later does not
 * reach a label already filled. Without a label the preference is not read.
 */
#include "game/ui/lobby/UserDetailshow.h"

#include "engine/core/reflection/TypeRegistry.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/RichText.h"
#include "game/flow/profile/PrefKeys.h"

namespace game {

void UserDetailshow::Awake() {
    if (engine::Text* label = NameText.Get())
        label->text = engine::EscapeRichText(engine::PlayerPrefs::GetString(PrefKeys::PlayerName));
}

void RegisterUserDetailshow(engine::TypeRegistry& reg) {
    reg.Component<UserDetailshow>("UserDetailshow").Field("NameText", &UserDetailshow::NameText);
}

}  // namespace game
