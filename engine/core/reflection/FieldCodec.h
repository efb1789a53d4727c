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
//
// Numbers are taken only when the field's type holds them: a whole number outside the
// integer's range (or the enumeration's underlying type) and a number beyond float range are
// refused, never wrapped or turned into infinity. A reference inside a list is resolved by
// (list, index), never through an element's address, so nothing that resizes the list before
// the fix-ups run can leave one writing into freed memory.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/base/Math.h"
#include "engine/core/objects/Object.h"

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
    // (component, field) pairs the placement being applied has set; one set twice is refused.
    std::vector<std::pair<const void*, const void*>> fieldsSet;
};

template <class T, class = void>
struct FieldCodec;

// Whether a field of type T reads the same value from the same JSON in every context and
// names nothing of the file (no references, no per-context look-ups), so a template's value
// may be decoded once and copied into every instance. Types not listed here are read from
// the JSON at every copy.
template <class T, class = void>
struct DecodedOnce : std::bool_constant<std::is_arithmetic_v<T> || std::is_enum_v<T>> {};
template <>
struct DecodedOnce<std::string> : std::true_type {};
template <>
struct DecodedOnce<Vector2> : std::true_type {};
template <>
struct DecodedOnce<Vector3> : std::true_type {};
template <>
struct DecodedOnce<Quaternion> : std::true_type {};
template <>
struct DecodedOnce<Template> : std::true_type {};
template <class T>
struct DecodedOnce<std::vector<T>> : DecodedOnce<T> {};

template <>
struct FieldCodec<bool> {
    static std::string Read(const nlohmann::json& j, bool& out, LoadContext&) {
        if (!j.is_boolean()) return "expected true or false";
        out = j.get<bool>();
        return {};
    }
};

namespace detail {
// A whole number of JSON as I, when it is one and I holds it; false otherwise.
template <class I>
bool WholeNumberIn(const nlohmann::json& j, I& out) {
    if (j.is_number_unsigned()) {
        const auto v = j.get<unsigned long long>();
        if (v > static_cast<unsigned long long>(std::numeric_limits<I>::max())) return false;
        out = static_cast<I>(v);
        return true;
    }
    const auto v = j.get<long long>();
    if constexpr (std::is_signed_v<I>) {
        if (v < static_cast<long long>(std::numeric_limits<I>::min()) ||
            v > static_cast<long long>(std::numeric_limits<I>::max()))
            return false;
    } else {
        if (v < 0 || static_cast<unsigned long long>(v) > std::numeric_limits<I>::max()) return false;
    }
    out = static_cast<I>(v);
    return true;
}

template <class I>
std::string RangeText() {
    return std::to_string(std::numeric_limits<I>::min()) + ".." +
           std::to_string(std::numeric_limits<I>::max());
}

// A JSON number as F when it is finite in F; false otherwise.
template <class F>
bool FiniteNumberIn(const nlohmann::json& j, F& out) {
    if (!j.is_number()) return false;
    const double v = j.get<double>();
    if (!std::isfinite(v)) return false;
    if constexpr (std::is_same_v<F, float>)
        if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<F>(v);
    return true;
}

// Reads `count` finite floats of an array (the vector and rotation codecs).
inline bool FloatsIn(const nlohmann::json& j, float* out, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (!FiniteNumberIn(j[i], out[i])) return false;
    return true;
}
}  // namespace detail

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string Read(const nlohmann::json& j, T& out, LoadContext&) {
        if (!j.is_number_integer()) return "expected a whole number";
        if (!detail::WholeNumberIn(j, out)) return "whole number out of range " + detail::RangeText<T>();
        return {};
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static std::string Read(const nlohmann::json& j, T& out, LoadContext&) {
        if (!j.is_number_integer()) return "expected a whole number (enumeration value)";
        using U = std::underlying_type_t<T>;
        U value{};
        if (!detail::WholeNumberIn(j, value))
            return "enumeration value out of range " + detail::RangeText<U>();
        out = static_cast<T>(value);
        return {};
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string Read(const nlohmann::json& j, T& out, LoadContext&) {
        if (!j.is_number()) return "expected a number";
        if (!detail::FiniteNumberIn(j, out)) return "number out of range";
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
        float v[2];
        if (!detail::FloatsIn(j, v, 2)) return "number out of range";
        out = {v[0], v[1]};
        return {};
    }
};

template <>
struct FieldCodec<Vector3> {
    static std::string Read(const nlohmann::json& j, Vector3& out, LoadContext&) {
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
            return "expected [x, y, z]";
        float v[3];
        if (!detail::FloatsIn(j, v, 3)) return "number out of range";
        out = {v[0], v[1], v[2]};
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
        float v[4];
        if (!detail::FloatsIn(j, v, j.size())) return "number out of range";
        if (j.size() == 3)
            out = Quaternion::Euler(v[0], v[1], v[2]);
        else
            out = Quaternion{v[0], v[1], v[2], v[3]}.Normalized();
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

namespace detail {
// The object a reference path names, as T; sets *error when there is none.
template <class T>
T* ResolveRefPath(const std::string& path, LoadContext& lc, std::string* error) {
    GameObject* object = lc.resolve(path);
    if (!object) {
        *error = "no object at path \"" + path + "\"";
        return nullptr;
    }
    T* found = ResolveRefTarget<T>(*object);
    if (!found) *error = "object \"" + path + "\" has no component of the field's type";
    return found;
}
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
        // The field lives in its component, whose address holds until the fix-ups run.
        Ref<T>* target = &out;
        lc.deferred.push_back([target, path, &lc]() -> std::string {
            std::string error;
            T* found = detail::ResolveRefPath<T>(path, lc, &error);
            if (!found) return error;
            *target = Ref<T>(found);
            return {};
        });
        return {};
    }
};

template <class T>
struct FieldCodec<std::vector<Ref<T>>> {
    static std::string Read(const nlohmann::json& j, std::vector<Ref<T>>& out, LoadContext& lc) {
        if (!j.is_array()) return "expected a list";
        out.assign(j.size(), Ref<T>());
        for (size_t i = 0; i < j.size(); ++i) {
            if (j[i].is_null()) continue;
            if (!j[i].is_string()) return "[" + std::to_string(i) + "]: expected an object path or null";
            std::string path = j[i].get<std::string>();
            // By list and index: the list may be read again (and reallocated) before this runs.
            lc.deferred.push_back([list = &out, i, path, &lc]() -> std::string {
                std::string error;
                T* found = detail::ResolveRefPath<T>(path, lc, &error);
                if (!found) return "[" + std::to_string(i) + "]: " + error;
                if (i < list->size()) (*list)[i] = Ref<T>(found);
                return {};
            });
        }
        return {};
    }
};

}  // namespace engine
