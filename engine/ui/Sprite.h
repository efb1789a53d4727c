#pragma once
// A sprite reference by name. Sprites are pictures the headless engine never draws, so a
// sprite is only its name ("UI/Icons/AKM"); an empty name is no sprite. Content writes it as
// a string, or null for none.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/reflection/FieldCodec.h"

namespace engine {

struct Sprite {
    std::string name;
    bool empty() const { return name.empty(); }
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const Sprite&) const = default;
};

template <>
struct FieldCodec<Sprite> {
    static std::string Read(const nlohmann::json& j, Sprite& out, LoadContext&) {
        if (j.is_null()) {
            out.name.clear();
            return {};
        }
        if (!j.is_string()) return "expected a sprite name or null";
        out.name = j.get<std::string>();
        return {};
    }
};

}  // namespace engine
