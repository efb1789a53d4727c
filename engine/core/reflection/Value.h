#pragma once
// A dynamically typed argument of a call by name: delayed calls, engine messages, animation
// events and remote calls all carry their arguments as Values. The alternatives are exactly
// the types a remote call can carry (bool, byte, int32, float, string, int array, vector3,
// quaternion) plus Custom for engine messages that carry a game record (std::any).
#include <any>
#include <cstdint>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/base/Math.h"

namespace engine {

enum class ValueType : uint8_t {
    None,
    Bool,
    Byte,
    Int,
    Float,
    String,
    IntArray,
    Vector3,
    Quaternion,
    Custom
};

const char* ValueTypeName(ValueType type);

class Value {
  public:
    using Storage = std::variant<std::monostate, bool, uint8_t, int32_t, float, std::string,
                                 std::vector<int32_t>, Vector3, Quaternion, std::any>;
    Value() = default;
    Value(bool v) : v_(v) {}
    Value(uint8_t v) : v_(v) {}
    Value(int32_t v) : v_(v) {}
    Value(float v) : v_(v) {}
    Value(double v) : v_(static_cast<float>(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(std::vector<int32_t> v) : v_(std::move(v)) {}
    Value(Vector3 v) : v_(v) {}
    Value(Quaternion v) : v_(v) {}
    template <class T>
    static Value Custom(T v) {
        Value out;
        out.v_ = std::any(std::move(v));
        return out;
    }

    ValueType Type() const { return static_cast<ValueType>(v_.index()); }
    const Storage& Raw() const { return v_; }
    template <class T>
    const T* TryGet() const {
        return std::get_if<T>(&v_);
    }
    template <class T>
    const T* TryGetCustom() const {
        auto* a = std::get_if<std::any>(&v_);
        return a ? std::any_cast<T>(a) : nullptr;
    }
    bool operator==(const Value& o) const;

  private:
    Storage v_;
};

// The Value type a C++ parameter type travels as; Custom for anything else.
template <class T>
constexpr ValueType ValueTypeOf() {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>)
        return ValueType::Bool;
    else if constexpr (std::is_same_v<U, uint8_t>)
        return ValueType::Byte;
    else if constexpr (std::is_same_v<U, int32_t>)
        return ValueType::Int;
    else if constexpr (std::is_same_v<U, float>)
        return ValueType::Float;
    else if constexpr (std::is_same_v<U, std::string>)
        return ValueType::String;
    else if constexpr (std::is_same_v<U, std::vector<int32_t>>)
        return ValueType::IntArray;
    else if constexpr (std::is_same_v<U, Vector3>)
        return ValueType::Vector3;
    else if constexpr (std::is_same_v<U, Quaternion>)
        return ValueType::Quaternion;
    else
        return ValueType::Custom;
}

template <class T>
Value ToValue(T&& v) {
    using U = std::remove_cvref_t<T>;
    if constexpr (ValueTypeOf<U>() == ValueType::Custom)
        return Value::Custom<U>(std::forward<T>(v));
    else
        return Value(U(std::forward<T>(v)));
}

// Converts a Value to the receiver's parameter type. With `convertNumbers`, bool, byte, int
// and float convert among themselves (engine messages do this); remote calls and delayed
// calls require the exact type. Returns false when the value does not fit.
template <class T>
bool FromValue(const Value& v, T& out, bool convertNumbers) {
    using U = std::remove_cvref_t<T>;
    constexpr ValueType want = ValueTypeOf<U>();
    if constexpr (want == ValueType::Custom) {
        if (auto* p = v.TryGetCustom<U>()) {
            out = *p;
            return true;
        }
        return false;
    } else {
        if (auto* p = v.TryGet<U>()) {
            out = *p;
            return true;
        }
        if constexpr (want == ValueType::Bool || want == ValueType::Byte || want == ValueType::Int ||
                      want == ValueType::Float) {
            if (!convertNumbers) return false;
            double d;
            if (auto* b = v.TryGet<bool>())
                d = *b ? 1 : 0;
            else if (auto* y = v.TryGet<uint8_t>())
                d = *y;
            else if (auto* i = v.TryGet<int32_t>())
                d = *i;
            else if (auto* f = v.TryGet<float>())
                d = *f;
            else
                return false;
            if constexpr (want == ValueType::Bool)
                out = d != 0;
            else
                out = static_cast<U>(d);
            return true;
        }
        return false;
    }
}

}  // namespace engine
