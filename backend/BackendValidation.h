#pragma once
// Server-side checks of what a player types: user names, passwords, display names and data
// keys and values. The client checks lengths too, but the service never relies on that.
//
// Rules (lengths count Unicode characters, not bytes):
// - user name: 6 to 100 characters; valid UTF-8; no control characters; no leading or
//   trailing white space. Any other printable text is allowed (quotes and semicolons
//   included: it only ever reaches SQL as a bound parameter). Compared without regard to
//   ASCII case, so "Player1" and "player1" are one account.
// - password: 6 to 100 characters; valid UTF-8; no control characters.
// - display name: 3 to 128 characters (the game sends "Player" and the user name, up to
//   106); valid UTF-8; no control characters; no leading or trailing white space. Unique
//   without regard to ASCII case.
// - data key: 1 to maxKeyLength characters, valid UTF-8, no control characters; data value:
//   valid UTF-8 of at most maxValueBytes bytes (control characters allowed: it is data).
#include <cstddef>
#include <string>
#include <string_view>

namespace backend {

enum class TextCheck {
    Ok,
    BadLength,      // empty, too short or too long
    BadCharacters,  // invalid UTF-8, control characters, white space at an end
};

inline constexpr std::size_t kUsernameMin = 6;
inline constexpr std::size_t kUsernameMax = 100;
inline constexpr std::size_t kPasswordMin = 6;
inline constexpr std::size_t kPasswordMax = 100;
inline constexpr std::size_t kDisplayNameMin = 3;
inline constexpr std::size_t kDisplayNameMax = 128;

// Number of code points, or npos when `text` is not valid UTF-8 (overlong forms, surrogates
// and values past U+10FFFF are invalid).
std::size_t Utf8Length(std::string_view text);

TextCheck CheckUsername(std::string_view name);
TextCheck CheckPassword(std::string_view password);
TextCheck CheckDisplayName(std::string_view name);
TextCheck CheckDataKey(std::string_view key, std::size_t maxLength);
TextCheck CheckDataValue(std::string_view value, std::size_t maxBytes);

// The form under which a user name is compared and rate-limited (ASCII letters lowered, as
// SQLite's NOCASE collation does).
std::string UsernameKey(std::string_view name);

}  // namespace backend
