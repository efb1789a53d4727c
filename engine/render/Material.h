#pragma once
// A material as a recorded value: a name (content names materials, it never loads shader
// data), a main colour, the main texture's offset and scale, and named float and colour
// properties that game code sets. Renderers hold materials by value, so an edit made through
// one renderer is recorded on that renderer only (nothing is drawn, so sharing would show
// nowhere). Content writes a material as its name, or null for none.
#include <map>
#include <string>

#include "engine/core/base/Color.h"
#include "engine/core/base/Math.h"
#include "engine/core/reflection/FieldCodec.h"

namespace engine {

struct Material {
    std::string name;
    Color color = Color::white();
    Vector2 mainTextureOffset;
    Vector2 mainTextureScale{1, 1};
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, Color, std::less<>> colors;

    bool empty() const { return name.empty(); }
    bool operator==(const Material&) const = default;
    // "_Color" is the main colour, as shaders name it.
    void SetColor(std::string_view property, Color c) {
        if (property == "_Color")
            color = c;
        else
            colors[std::string(property)] = c;
    }
    Color GetColor(std::string_view property) const {
        if (property == "_Color") return color;
        auto it = colors.find(property);
        return it == colors.end() ? Color::black() : it->second;
    }
    void SetFloat(std::string_view property, float v) { floats[std::string(property)] = v; }
    float GetFloat(std::string_view property) const {
        auto it = floats.find(property);
        return it == floats.end() ? 0.0f : it->second;
    }
};

template <>
struct FieldCodec<Material> {
    static std::string Read(const nlohmann::json& j, Material& out, LoadContext&) {
        if (j.is_null()) {
            out = {};
            return {};
        }
        if (!j.is_string()) return "expected a material name or null";
        out = Material{};
        out.name = j.get<std::string>();
        return {};
    }
};

}  // namespace engine
