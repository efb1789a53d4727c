/*
 * Enforces the character limit by finding where UTF-8 characters begin. Both text setters and a
 * changed limit go through Set, which cuts first, compares next, then stores and notifies; Awake
 * cuts loaded text directly, so no event fires.
 */
#include "engine/ui/InputField.h"

namespace engine {

namespace {
bool IsContinuation(char c) {
    // Continuation bytes have the bit pattern 10xxxxxx.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
}  // namespace

size_t InputField::CharacterCount(std::string_view utf8) {
    size_t n = 0;
    for (char c : utf8)
        if (!IsContinuation(c)) ++n;
    return n;
}

std::string_view InputField::TruncateCharacters(std::string_view utf8, size_t count) {
    size_t seen = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (IsContinuation(utf8[i])) continue;
        // This byte begins character count + 1, so the last kept character retains all its bytes:
        // "né!" cut to 2 returns 3 bytes.
        if (seen == count) return utf8.substr(0, i);
        ++seen;
    }
    return utf8;
}

void InputField::Set(std::string_view t, bool notify) {
    if (characterLimit_ > 0) t = TruncateCharacters(t, static_cast<size_t>(characterLimit_));
    // Compared after the cut, so typing past a full limit changes nothing and notifies nobody.
    if (t == text_) return;
    text_ = std::string(t);
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    Set(std::string(text_), true);
}

std::string InputField::displayText() const {
    if (!isMasked()) return text_;
    return std::string(CharacterCount(text_), '*');
}

bool InputField::EndEdit() {
    if (!IsActive() || !IsInteractable()) return false;
    onEndEdit.Invoke(text_);
    return true;
}

void InputField::Awake() {
    if (characterLimit_ < 0) characterLimit_ = 0;
    if (characterLimit_ > 0)
        text_ = std::string(TruncateCharacters(text_, static_cast<size_t>(characterLimit_)));
}

}  // namespace engine
