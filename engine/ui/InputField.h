#pragma once
// A single-line text entry.
//
// characterLimit (0: none) counts characters (UTF-8 code points, so a Chinese or Korean name
// is limited by letters, not bytes) and is applied to every text set, from code or content;
// a cut never splits a character. SetText notifies onValueChanged only when the stored text
// changes; SetTextWithoutNotify never does. EndEdit() is the player finishing an edit
// (pressing enter or leaving the field): onEndEdit with the text, only when the field is
// active and interactable.
//
// contentType Password masks the shown text: displayText() has one '*' per character, while
// text() stays the real entry. Changing the content type keeps the text.
#include <string>
#include <string_view>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class TypeRegistry;
void RegisterUi(TypeRegistry&);

enum class InputContentType { Standard = 0, Password = 1 };

class InputField : public Selectable {
  public:
    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;
    InputContentType contentType = InputContentType::Standard;

    const std::string& text() const { return text_; }
    void SetText(std::string_view t) { Set(t, true); }
    void SetTextWithoutNotify(std::string_view t) { Set(t, false); }
    int characterLimit() const { return characterLimit_; }
    // Truncates the current text to the new limit (notifying if that changes it).
    void SetCharacterLimit(int limit);
    bool isMasked() const { return contentType == InputContentType::Password; }
    // What the field shows: the text, or one '*' per character when masked.
    std::string displayText() const;
    // The shown text is derived on every read; kept for callers that refresh after a change.
    void ForceLabelUpdate() {}
    bool EndEdit();

    void Awake() override;

    // Code points in UTF-8 text (bytes that do not continue a sequence).
    static size_t CharacterCount(std::string_view utf8);
    // The first `count` characters of UTF-8 text.
    static std::string_view TruncateCharacters(std::string_view utf8, size_t count);

  private:
    friend void RegisterUi(TypeRegistry&);
    void Set(std::string_view t, bool notify);
    std::string text_;
    int characterLimit_ = 0;
};

}  // namespace engine
