#pragma once
// Rich-text markup of UI text: what it shows, how untrusted text is made literal, and
// whether a string is well formed.
//
// Tags: <b>..</b>, <i>..</i>, <size=N>..</size> (N a whole number of points, 1..1000) and
// <color=V>..</color> (V is "#RRGGBB", "#RRGGBBAA" or one of the names black, blue, clear,
// cyan, gray, green, grey, magenta, red, white, yellow; it may stand in double quotes). Tag
// names are lower case. A tag is markup only when it is recognised and paired: opening and
// closing tags nest, and a closing tag must close the innermost open one. Anything else
// (unknown tags such as "I <3 you", a stray or crossing closing tag, an opening tag never
// closed, a tag with a bad value) shows literally, as legacy UI text does.
//
// Entities: the text between tags decodes "&lt;" to '<', "&gt;" to '>' and "&amp;" to '&';
// any other '&' is literal. This is what makes escaping exact.
//
// Escaping untrusted text (player names, chat) with EscapeRichText: '&' becomes "&amp;" and
// '<' becomes "&lt;". The escaped text holds no '<', so it can neither open nor close a tag
// wherever it is spliced into markup, and its visible text is exactly the original string:
// PlainText(EscapeRichText(s)) == s for every s. (A zero-width space after '<' was the other
// candidate; it was not chosen because it changes the visible text's bytes.)
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/Color.h"

namespace engine {

// A stretch of visible text with one style.
struct RichTextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    int size = 0;                // points; 0: the Text's own fontSize
    std::optional<Color> color;  // none: the Text's own colour
    bool operator==(const RichTextRun&) const = default;
};

// Makes untrusted text literal inside markup (see above).
std::string EscapeRichText(std::string_view untrusted);

// The visible text: markup removed, entities decoded.
std::string StripRichText(std::string_view richText);
inline std::string PlainText(std::string_view richText) {
    return StripRichText(richText);
}

// The visible text split into styled runs (adjacent runs of one style are merged).
std::vector<RichTextRun> ParseRichText(std::string_view richText);

// True when every tag-like sequence of a known tag is valid and paired. On false, *error
// (when given) names the first problem and its byte offset.
bool IsWellFormedRichText(std::string_view richText, std::string* error = nullptr);

}  // namespace engine
