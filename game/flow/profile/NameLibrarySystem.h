#pragma once
// NameLibrarySystem: random display names for bots, invented kill lines and a new player.
//
// The scene singleton (per context) of every scene that needs names. Four libraries, Chinese,
// English, Korean and Japanese, are text assets with one name per line, named in the scene by
// resource path ("data/ChinaNameLibrary"). Each library is split into lines once per process
// (the content library keeps the lines, shared read-only by every context); at creation
// the four active lists are filled: nameActiveCount times one line number d is drawn from
// 0 to nameLibraryMaxCount - 1, and each library contributes its line d (its last line when it
// is shorter), so one draw serves all four lists and a name may occur twice.
//
// GetNameBySystemLanguage: when 5 or fewer names remain the lists are filled afresh with 50;
// then a name is drawn from the list of the display language ("LanguageType": "Chinese" and
// "Japanese" have their own lists, every other value reads the English list; the Korean list
// is filled but never chosen) and removed from it. A name equal to the stored "PlayerName"
// gets a random number 0..49 appended, so a bot never shows the player's own name.
//
// Library lines: split at line feeds; a trailing carriage return (a CR-LF file) is dropped and
// lines that are empty or only blanks are skipped, so no name is ever empty or ends in a CR.
// A library with no names at all is logged at creation; a draw from an empty list gives an
// empty name with a logged error instead of reading outside the list.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class NameLibrarySystem : public engine::Component {
  public:
    // The singleton field, set at creation; read it through Instance().
    static engine::Ref<NameLibrarySystem>& instance();
    static NameLibrarySystem* Instance() { return instance().Get(); }

    // Text-asset resource paths of the four libraries (scene data).
    std::string chinaNameLibrary;
    std::string englishNameLibrary;
    std::string koreaNameLibrary;
    std::string jaPanNameLibrary;
    // Names the active list of the current language still holds.
    int nameActiveCount = 50;
    // Line numbers are drawn from 0 to this minus 1.
    int nameLibraryMaxCount = 3000;
    std::vector<std::string> chinaNameActiveList;
    std::vector<std::string> englishNameActiveList;
    std::vector<std::string> koreaNameActiveList;
    std::vector<std::string> jaPanNameActiveList;

    void Awake() override;
    void OnDestroy() override;

    // A random name in the display language (see the header comment).
    std::string GetNameBySystemLanguage();

    // A library's text as names: split at line feeds, CRs and blank lines dropped.
    static std::vector<std::string> SplitLines(std::string_view text);

  private:
    // A library's names, split once per process and shared read-only by every context.
    using Lines = std::shared_ptr<const std::vector<std::string>>;
    Lines LoadLibrary(const std::string& path) const;
    void FillActiveLists();
    std::vector<std::string>& ListFor(std::string_view languageType);

    Lines chinaLines_ = std::make_shared<const std::vector<std::string>>();
    Lines englishLines_ = chinaLines_;
    Lines koreaLines_ = chinaLines_;
    Lines jaPanLines_ = chinaLines_;
};

// Registers NameLibrarySystem's configurable fields and the methods called on it by name.
void RegisterNameLibrarySystem(engine::TypeRegistry& registry);

}  // namespace game
