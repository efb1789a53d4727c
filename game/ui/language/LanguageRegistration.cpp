/*
 * Registers the language components by passing one type registry to three registration functions
 * in turn, so a caller needs a single call.
 */
#include "game/ui/language/LanguageRegistration.h"

#include "game/flow/profile/NameLibrarySystem.h"
#include "game/ui/language/GameLanguageController.h"
#include "game/ui/language/Localization.h"

namespace game {

void RegisterLanguage(engine::TypeRegistry& reg) {
    RegisterGameLanguageController(reg);
    RegisterLocalization(reg);
    RegisterNameLibrarySystem(reg);
}

}  // namespace game
