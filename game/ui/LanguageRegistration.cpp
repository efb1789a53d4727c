/*
 * Registers the language controller, the localized text component and the name library with their
 * content fields. No method is registered, so this function makes nothing callable by name.
 */
#include "game/ui/LanguageRegistration.h"

#include "engine/core/TypeRegistry.h"
#include "game/flow/NameLibrarySystem.h"
#include "game/ui/GameLanguageController.h"
#include "game/ui/Localization.h"

namespace game {

void RegisterLanguage(engine::TypeRegistry& registry) {
    registry.Component<GameLanguageController>("GameLanguageController")
        .Field("_font", &GameLanguageController::_font);
    registry.Component<Localization>("Localization").Field("Key", &Localization::Key);
    // The strings follow the members letter for letter, down to the capital P in jaPanNameLibrary,
    // and content has to match that.
    registry.Component<NameLibrarySystem>("NameLibrarySystem")
        .Field("chinaNameLibrary", &NameLibrarySystem::chinaNameLibrary)
        .Field("englishNameLibrary", &NameLibrarySystem::englishNameLibrary)
        .Field("koreaNameLibrary", &NameLibrarySystem::koreaNameLibrary)
        .Field("jaPanNameLibrary", &NameLibrarySystem::jaPanNameLibrary)
        .Field("nameActiveCount", &NameLibrarySystem::nameActiveCount)
        .Field("nameLibraryMaxCount", &NameLibrarySystem::nameLibraryMaxCount);
}

}  // namespace game
