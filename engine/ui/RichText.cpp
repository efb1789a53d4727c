/*
 * Turns markup into styled runs in two stages. Tokenize splits the source into text, opening and
 * closing tokens, then pairs the tags and records the first error it meets. ParseRichText walks
 * those tokens with a style stack and shows unpaired tags as their source text; StripRichText
 * joins the resulting runs. IsWellFormedRichText uses the same scan, so display and checking agree
 * on what counts as a tag.
 */
#include "engine/ui/RichText.h"

#include <charconv>

namespace engine {

namespace {

enum class TagKind { B, I, Size, Color };

// One piece of the scanned source. size and color carry a value just for opening tags of those
// kinds.
struct Token {
    enum Type { Text, Open, Close } type = Text;
    TagKind kind = TagKind::B;
    std::string raw;  // the source text (decoded text for Text tokens)
    size_t offset = 0;
    int size = 0;
    Color color;
    // Set on both tags of a pair; a tag left false is shown literally through raw.
    bool matched = false;
};

std::optional<Color> NamedColor(std::string_view name) {
    struct Entry {
        std::string_view name;
        Color color;
    };
    static constexpr Entry kNames[] = {
        {"black", {0, 0, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"clear", {0, 0, 0, 0}},
        {"cyan", {0, 1, 1, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"green", {0, 1, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"red", {1, 0, 0, 1}},
        {"white", {1, 1, 1, 1}},
        {"yellow", {1, 0.92156863f, 0.015686275f, 1}},
    };
    // Colour names match in any case ("Red" as well as "red"), as game texts write both.
    auto equalsIgnoringCase = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
            // Only x is folded, because b comes from the table, whose names are all lower case.
            if (x != b[i]) return false;
        }
        return true;
    };
    for (const Entry& e : kNames)
        if (equalsIgnoringCase(name, e.name)) return e.color;
    return std::nullopt;
}

bool KnownTagName(std::string_view name) {
    return name == "b" || name == "i" || name == "size" || name == "color";
}

// Parses the inside of "<...>". Returns false when it is not a valid tag; `looksLikeTag`
// tells whether it names a known tag (a malformed known tag rather than plain text).
bool ParseTag(std::string_view inner, Token& tok, bool& looksLikeTag) {
    // On failure tok may be partly filled, so the caller must discard it.
    bool closing = !inner.empty() && inner[0] == '/';
    if (closing) inner.remove_prefix(1);
    size_t eq = inner.find('=');
    // Without '=', eq is npos and the name is the whole of inner.
    std::string_view name = inner.substr(0, eq);
    looksLikeTag = KnownTagName(name);
    if (!looksLikeTag) return false;
    tok.kind = name == "b"      ? TagKind::B
               : name == "i"    ? TagKind::I
               : name == "size" ? TagKind::Size
                                : TagKind::Color;
    if (closing) {
        // A closing tag takes no value, so "/size=3" is malformed.
        if (eq != std::string_view::npos) return false;
        tok.type = Token::Close;
        return true;
    }
    tok.type = Token::Open;
    // Bold and italic take no value: "b=1" names a known tag but is rejected, which the caller
    // reports as malformed.
    if (tok.kind == TagKind::B || tok.kind == TagKind::I) return eq == std::string_view::npos;
    if (eq == std::string_view::npos) return false;
    std::string_view value = inner.substr(eq + 1);
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    // Also catches a pair of quotes with nothing between them, and makes value[0] below valid to
    // read.
    if (value.empty()) return false;
    if (tok.kind == TagKind::Size) {
        int n = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        // The whole value must be consumed, so "12px" fails although from_chars reads 12; a number
        // too large for int fails through ec.
        if (ec != std::errc() || end != value.data() + value.size() || n < 1 || n > 1000) return false;
        tok.size = n;
        return true;
    }
    std::optional<Color> c = value[0] == '#' ? Color::FromHex(value) : NamedColor(value);
    if (!c) return false;
    tok.color = *c;
    return true;
}

// Extends the last text token or starts a new one, so "a&amp;b" becomes the single token "a&b"
// whose offset is that of its first piece.
void AppendText(std::vector<Token>& tokens, std::string_view text, size_t offset) {
    if (text.empty()) return;
    if (tokens.empty() || tokens.back().type != Token::Text) {
        Token t;
        t.offset = offset;
        tokens.push_back(std::move(t));
    }
    tokens.back().raw.append(text);
}

struct Scan {
    std::vector<Token> tokens;
    std::string firstError;
};

void NoteError(Scan& scan, std::string what, size_t offset) {
    // Later errors are dropped, so callers can report each problem without checking for an earlier
    // one.
    if (scan.firstError.empty()) scan.firstError = what + " at offset " + std::to_string(offset);
}

Scan Tokenize(std::string_view s) {
    Scan scan;
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '&') {
            // substr shortens itself near the end of the string, so a cut-off entity such as "&l"
            // compares unequal rather than reading past the end.
            if (s.substr(i, 4) == "&lt;") {
                AppendText(scan.tokens, "<", i);
                i += 4;
            } else if (s.substr(i, 4) == "&gt;") {
                AppendText(scan.tokens, ">", i);
                i += 4;
            } else if (s.substr(i, 5) == "&amp;") {
                // Decoding is a single pass: "&amp;lt;" yields "&" here and the scan resumes at
                // "lt;", so the visible text is "&lt;" and not "<".
                AppendText(scan.tokens, "&", i);
                i += 5;
            } else {
                AppendText(scan.tokens, "&", i);
                ++i;
            }
            continue;
        }
        if (c == '<') {
            size_t close = s.find('>', i + 1);
            if (close != std::string_view::npos) {
                Token tok;
                bool looksLikeTag = false;
                std::string_view inner = s.substr(i + 1, close - i - 1);
                if (ParseTag(inner, tok, looksLikeTag)) {
                    tok.raw = std::string(s.substr(i, close - i + 1));
                    tok.offset = i;
                    scan.tokens.push_back(std::move(tok));
                    i = close + 1;
                    continue;
                }
                // Unknown names, as in "I <3 you>", are plain text and no error.
                if (looksLikeTag) NoteError(scan, "malformed tag <" + std::string(inner) + ">", i);
            }
            // Just the '<' is taken as text, so a tag further on is still found: in "a < <b>x</b>"
            // the first '<' pairs with the '>' of <b> and fails, then <b> is scanned on its own.
            AppendText(scan.tokens, "<", i);
            ++i;
            continue;
        }
        // The character at i is neither '<' nor '&' here, so next is greater than i and the loop
        // advances.
        size_t next = s.find_first_of("<&", i);
        if (next == std::string_view::npos) next = s.size();
        AppendText(scan.tokens, s.substr(i, next - i), i);
        i = next;
    }
    // Pair tags: a closing tag closes the innermost open one or stays literal.
    std::vector<size_t> open;
    // In "<b><i>x</b></i>" the </b> meets an open <i> and stays unmatched, </i> then closes <i>,
    // and <b> is left over. The visible text is "<b>x</b>", with "x</b>" in italics.
    for (size_t k = 0; k < scan.tokens.size(); ++k) {
        Token& t = scan.tokens[k];
        if (t.type == Token::Open) {
            open.push_back(k);
        } else if (t.type == Token::Close) {
            // An open tag that is never closed stays on top and blocks those beneath it, so
            // matched pairs always nest properly.
            if (!open.empty() && scan.tokens[open.back()].kind == t.kind) {
                scan.tokens[open.back()].matched = true;
                t.matched = true;
                open.pop_back();
            } else {
                NoteError(scan, "closing tag " + t.raw + " does not close the innermost open tag", t.offset);
            }
        }
    }
    for (size_t k : open)
        NoteError(scan, "tag " + scan.tokens[k].raw + " is never closed", scan.tokens[k].offset);
    return scan;
}

}  // namespace

// '&' must be escaped as well as '<': a name typed as "&lt;" would otherwise be shown as "<". '>'
// can stay, since Tokenize gives it meaning only after a '<'.
std::string EscapeRichText(std::string_view untrusted) {
    std::string out;
    out.reserve(untrusted.size());
    for (char c : untrusted) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}

std::vector<RichTextRun> ParseRichText(std::string_view richText) {
    Scan scan = Tokenize(richText);
    std::vector<RichTextRun> runs;
    // The bottom entry is the default style and is never popped, because matched tags come in
    // nested pairs.
    std::vector<RichTextRun> styles{RichTextRun{}};  // style stack; text unused
    auto emit = [&](const std::string& text) {
        if (text.empty()) return;
        RichTextRun style = styles.back();
        // Tags that leave no visible change do not split the text: "a<b></b>c" gives one run,
        // "ac".
        if (!runs.empty() && runs.back().bold == style.bold && runs.back().italic == style.italic &&
            runs.back().size == style.size && runs.back().color == style.color) {
            runs.back().text += text;
            return;
        }
        style.text = text;
        runs.push_back(std::move(style));
    };
    for (const Token& t : scan.tokens) {
        if (t.type == Token::Text || !t.matched) {
            emit(t.raw);
        } else if (t.type == Token::Open) {
            // Copying the enclosing style lets an inner tag change one property and keep the rest.
            RichTextRun s = styles.back();
            switch (t.kind) {
                case TagKind::B:
                    s.bold = true;
                    break;
                case TagKind::I:
                    s.italic = true;
                    break;
                case TagKind::Size:
                    s.size = t.size;
                    break;
                case TagKind::Color:
                    s.color = t.color;
                    break;
            }
            styles.push_back(s);
        } else {
            styles.pop_back();
        }
    }
    return runs;
}

std::string StripRichText(std::string_view richText) {
    std::string out;
    for (const RichTextRun& run : ParseRichText(richText)) out += run.text;
    return out;
}

bool IsWellFormedRichText(std::string_view richText, std::string* error) {
    Scan scan = Tokenize(richText);
    // Written on success too, when it becomes an empty string.
    if (error) *error = scan.firstError;
    return scan.firstError.empty();
}

}  // namespace engine
