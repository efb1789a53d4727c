/*
 * Converts colours between float channels, hex text and JSON content. FieldCodec<Color>::Read
 * hands strings to Color::FromHex and checks arrays itself, and in both cases the target is
 * assigned only after the whole value has passed. ToHex goes the other way and writes eight
 * digits, a form FromHex accepts. Read reports failure as a message, so an empty string means
 * success.
 */
#include "engine/core/base/Color.h"

#include <cmath>

#include "engine/core/base/Math.h"

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// lround takes halves away from zero, so 0.5 gives 127.5 and then 128.
int ToByte(float channel) {
    return static_cast<int>(std::lround(Mathf::Clamp01(channel) * 255.0f));
}

}  // namespace

Color Color::Lerp(Color x, Color y, float t) {
    t = Mathf::Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

std::optional<Color> Color::FromHex(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    // Alpha starts at 1, so text with six digits yields an opaque colour.
    float channels[4] = {1, 1, 1, 1};
    // i steps over digit pairs after the '#', and i / 2 is the channel: "#FF8000" runs with i = 0,
    // 2, 4 and gives 255, 128 and 0 before the division.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = HexDigit(text[i + 1]);
        int lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::string Color::ToHex() const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out = "#";
    for (float c : {r, g, b, a}) {
        int v = ToByte(c);
        out += kDigits[v / 16];
        out += kDigits[v % 16];
    }
    return out;
}

std::string FieldCodec<Color>::Read(const nlohmann::json& j, Color& out, LoadContext&) {
    if (j.is_string()) {
        auto c = Color::FromHex(j.get<std::string>());
        if (!c) return "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
        out = *c;
        return {};
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        return "expected a colour [r, g, b, a] or \"#RRGGBBAA\"";
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return "expected colour channels as numbers";
        float v = j[i].get<float>();
        if (!std::isfinite(v) || v < 0.0f || v > 1.0f) return "colour channels must lie in [0, 1]";
        channels[i] = v;
    }
    // Reached only when every channel passed, so a refused array leaves out untouched.
    out = Color{channels[0], channels[1], channels[2], channels[3]};
    return {};
}

}  // namespace engine
