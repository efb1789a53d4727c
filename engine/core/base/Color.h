#pragma once
// An RGBA colour with float channels in [0, 1], as UI widgets, text markup and renderers use.
//
// Content writes a colour either as [r, g, b, a] (or [r, g, b], alpha 1) with channels in
// [0, 1], or as "#RRGGBB" / "#RRGGBBAA" hex text (the form rich-text colour tags use).
// Channels out of [0, 1] or non-finite are refused rather than clamped: they point at a
// content mistake (0..255 values written as floats).
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/reflection/FieldCodec.h"

namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    static Color Lerp(Color x, Color y, float t);

    // "#RRGGBB" or "#RRGGBBAA" (hex digits in either case); nothing for any other text.
    static std::optional<Color> FromHex(std::string_view text);
    // "#RRGGBBAA", upper case, each channel rounded to the nearest of 0..255.
    std::string ToHex() const;
};

template <>
struct FieldCodec<Color> {
    static std::string Read(const nlohmann::json& j, Color& out, LoadContext&);
};

}  // namespace engine
