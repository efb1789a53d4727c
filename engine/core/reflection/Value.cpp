/*
 * Maps value types to fixed names and compares two Values by type first, then by content.
 */
#include "engine/core/reflection/Value.h"

namespace engine {

const char* ValueTypeName(ValueType type) {
    switch (type) {
        case ValueType::None:
            return "none";
        case ValueType::Bool:
            return "bool";
        case ValueType::Byte:
            return "byte";
        case ValueType::Int:
            return "int";
        case ValueType::Float:
            return "float";
        case ValueType::String:
            return "string";
        case ValueType::IntArray:
            return "int[]";
        case ValueType::Vector3:
            return "vector3";
        case ValueType::Quaternion:
            return "quaternion";
        case ValueType::Custom:
            return "custom";
    }
    // Reached only by a number outside the enumerators, since every case returns.
    return "?";
}

bool Value::operator==(const Value& o) const {
    // Numbers are not converted: Int 1 and Float 1.0 differ here. Past this line std::get cannot
    // throw.
    if (v_.index() != o.v_.index()) return false;
    if (Type() == ValueType::Custom) return false;  // opaque records never compare equal
    if (Type() == ValueType::None) return true;
    return std::visit(
        [&](const auto& a) -> bool {
            using A = std::decay_t<decltype(a)>;
            // Both types have returned above, but std::visit compiles this lambda for every
            // alternative and std::any has no operator==.
            if constexpr (std::is_same_v<A, std::any> || std::is_same_v<A, std::monostate>)
                return false;
            else
                return a == std::get<A>(o.v_);
        },
        v_);
}

}  // namespace engine
