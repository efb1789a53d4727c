/*
 * Judges text by decoding it as UTF-8 one code point at a time. ScanText makes one pass and
 * records validity, length, control characters and white space at either end. CheckName turns that
 * record into a verdict for names, passwords and keys, while data values use only its validity and
 * are limited in bytes. Nothing is stored between calls.
 */
#include "backend/BackendValidation.h"

#include <cstdint>

namespace backend {
namespace {

// Decodes the code point at `i`, advancing it; false on invalid UTF-8.
bool NextCodePoint(std::string_view text, std::size_t& i, char32_t& out) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    std::size_t extra;
    char32_t value;
    char32_t minimum;
    if (lead < 0x80) {
        out = lead;
        ++i;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, value = lead & 0x07, minimum = 0x10000;
    } else {
        return false;
    }
    // A two-byte lead at index 5 of a 6-byte text gives 5 + 1 >= 6, so the loop below never reads
    // past the end.
    if (i + extra >= text.size()) return false;  // truncated sequence
    for (std::size_t k = 1; k <= extra; ++k) {
        unsigned char c = byte(i + k);
        if ((c & 0xC0) != 0x80) return false;
        value = (value << 6) | (c & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80, and would otherwise be a
    // second spelling of NUL.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    out = value;
    i += extra + 1;
    return true;
}

bool IsControl(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

bool IsSpace(char32_t c) {
    return c == U' ' || c == 0xA0 || c == 0x3000;
}

struct Scan {
    bool valid = true;
    bool control = false;
    bool spaceAtEnd = false;
    std::size_t length = 0;
};

// On invalid UTF-8 the scan stops early, so the other fields cover only the part before the bad
// byte; check `valid` first.
Scan ScanText(std::string_view text) {
    Scan scan;
    std::size_t i = 0;
    char32_t c = 0;
    bool first = true;
    while (i < text.size()) {
        if (!NextCodePoint(text, i, c)) {
            scan.valid = false;
            return scan;
        }
        if (IsControl(c)) scan.control = true;
        if (first && IsSpace(c)) scan.spaceAtEnd = true;
        first = false;
        ++scan.length;
    }
    // `c` still holds the last code point here; the length test keeps empty text from being judged
    // by its initial value.
    if (scan.length > 0 && IsSpace(c)) scan.spaceAtEnd = true;
    return scan;
}

TextCheck CheckName(std::string_view text, std::size_t minimum, std::size_t maximum, bool trimmed) {
    Scan scan = ScanText(text);
    if (!scan.valid) return TextCheck::BadCharacters;
    // Length is judged before content, so a three-character user name containing a tab gives
    // BadLength, not BadCharacters.
    if (scan.length < minimum || scan.length > maximum) return TextCheck::BadLength;
    if (scan.control || (trimmed && scan.spaceAtEnd)) return TextCheck::BadCharacters;
    return TextCheck::Ok;
}

}  // namespace

std::size_t Utf8Length(std::string_view text) {
    Scan scan = ScanText(text);
    return scan.valid ? scan.length : std::string_view::npos;
}

TextCheck CheckUsername(std::string_view name) {
    return CheckName(name, kUsernameMin, kUsernameMax, true);
}

TextCheck CheckPassword(std::string_view password) {
    return CheckName(password, kPasswordMin, kPasswordMax, false);
}

TextCheck CheckDisplayName(std::string_view name) {
    return CheckName(name, kDisplayNameMin, kDisplayNameMax, true);
}

TextCheck CheckDataKey(std::string_view key, std::size_t maxLength) {
    return CheckName(key, 1, maxLength, false);
}

TextCheck CheckDataValue(std::string_view value, std::size_t maxBytes) {
    if (value.size() > maxBytes) return TextCheck::BadLength;
    return ScanText(value).valid ? TextCheck::Ok : TextCheck::BadCharacters;
}

// Bytes of multi-byte characters are all 0x80 or above, so changing A to Z bytewise cannot damage
// them.
std::string UsernameKey(std::string_view name) {
    std::string key(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

}  // namespace backend
