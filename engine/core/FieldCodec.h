#pragma once
// How a configurable component field is read from content JSON.
//
// FieldCodec<T>::Read(json, field, loadContext) returns an empty string on success or an
// error text; the loader prefixes it with the file and field. Provided here: bool, integers,
// float, double, string, enums (as integers), Vector2, Vector3, Quaternion (as Euler
// degrees [x, y, z] or [x, y, z, w]), std::vector of any readable type, Ref<GameObject> and
// Ref<component> (a path to an object of the same scene or template, resolved once every
// object of the file exists), and Template (a resource path). Other modules add
// specialisations for their own types (colours, sprites, clips).
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Component;

// A reference to a template by resource path ("GameProps/Weapons/AKM"). Instantiate takes it.
struct Template {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const Template&) const = default;
};

// Passed to codecs while one content file is applied.
class LoadContext {
  public:
    std::string file;
    // Finds an object of the file being loaded by path: names separated by '/', from the
    // file's top level ("Canvas/Panel/Button"); null when absent.
    std::function<GameObject*(std::string_view path)> resolve;
    // Work to run once every object of the file exists (reference fields).
    std::vector<std::function<std::string()>> deferred;
};

template <class T, class = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static std::string Read(const nlohmann::json& j, bool& out, LoadContext&) {
        if (!j.is_boolean()) return "expected true or false";
        out = j.get<bool>();
        return {};
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string Read(const nlohmann::json& j, T& out, LoadContext&) {
        if (!j.is_number_integer()) return "expected a whole number";
        out = j.get<T>();
        return {};
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static std::string Read(const nlohmann::json& j, T& out, LoadContext&) {
        if (!j.is_number_integer()) return "expected a whole number (enumeration value)";
        out = static_cast<T>(j.get<long long>());
        return {};
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string Read(const nlohmann::json& j, T& out, LoadContext&) {
        if (!j.is_number()) return "expected a number";
        out = j.get<T>();
        return {};
    }
};

template <>
struct FieldCodec<std::string> {
    static std::string Read(const nlohmann::json& j, std::string& out, LoadContext&) {
        if (!j.is_string()) return "expected a string";
        out = j.get<std::string>();
        return {};
    }
};

template <>
struct FieldCodec<Vector2> {
    static std::string Read(const nlohmann::json& j, Vector2& out, LoadContext&) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
            return "expected [x, y]";
        out = {j[0].get<float>(), j[1].get<float>()};
        return {};
    }
};

template <>
struct FieldCodec<Vector3> {
    static std::string Read(const nlohmann::json& j, Vector3& out, LoadContext&) {
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
            return "expected [x, y, z]";
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
        return {};
    }
};

template <>
struct FieldCodec<Quaternion> {
    static std::string Read(const nlohmann::json& j, Quaternion& out, LoadContext&) {
        if (!j.is_array() || (j.size() != 3 && j.size() != 4))
            return "expected Euler [x, y, z] or [x, y, z, w]";
        for (auto& e : j)
            if (!e.is_number()) return "expected numbers";
        if (j.size() == 3)
            out = Quaternion::Euler(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
        else
            out = Quaternion{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()}
                      .Normalized();
        return {};
    }
};

template <>
struct FieldCodec<Template> {
    static std::string Read(const nlohmann::json& j, Template& out, LoadContext&) {
        if (!j.is_string()) return "expected a template path";
        out.path = j.get<std::string>();
        return {};
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string Read(const nlohmann::json& j, std::vector<T>& out, LoadContext& lc) {
        if (!j.is_array()) return "expected a list";
        out.clear();
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            std::string err = FieldCodec<T>::Read(j[i], out[i], lc);
            if (!err.empty()) return "[" + std::to_string(i) + "]: " + err;
        }
        return {};
    }
};

namespace detail {
// Resolves a path to T (GameObject or a component type) for a Ref field. Defined in the
// content loader, where GameObject is complete.
template <class T>
T* ResolveRefTarget(GameObject& object);
}  // namespace detail

template <class T>
struct FieldCodec<Ref<T>> {
    static std::string Read(const nlohmann::json& j, Ref<T>& out, LoadContext& lc) {
        if (j.is_null()) {
            out.Reset();
            return {};
        }
        if (!j.is_string()) return "expected an object path or null";
        std::string path = j.get<std::string>();
        Ref<T>* target = &out;
        lc.deferred.push_back([target, path, &lc]() -> std::string {
            GameObject* object = lc.resolve(path);
            if (!object) return "no object at path \"" + path + "\"";
            T* found = detail::ResolveRefTarget<T>(*object);
            if (!found) return "object \"" + path + "\" has no component of the field's type";
            *target = Ref<T>(found);
            return {};
        });
        return {};
    }
};

}  // namespace engine
