#pragma once
// Method ids for tests that drive the room logic without a method registry: a fixed table of
// names, so expected event strings can still read as names.
#include <cstdint>
#include <string>
#include <string_view>

namespace net::test {

inline constexpr std::string_view MethodNames[] = {
    "M",
    "A",
    "B",
    "C",
    "E",
    "N",
    "X",
    "Ask",
    "Late",
    "NotKept",
    "Ping",
    "UpdateHP",
    "SetBegin",
    "SetAliveCount",
    "SetFlyPointa",
    "ShootEffect",
    "OnGetPlaneLeftRight",
    "SetPlayerDropItemToBox",
    "<b>",
    "D",
    "SetHP",
    "SetName",
};

inline uint16_t Mid(std::string_view name) {
    for (size_t i = 0; i < std::size(MethodNames); ++i)
        if (MethodNames[i] == name) return static_cast<uint16_t>(i);
    return 999;  // not in the table: an id no registry of these tests holds
}

inline std::string MName(uint16_t id) {
    return id < std::size(MethodNames) ? std::string(MethodNames[id]) : "#" + std::to_string(id);
}

}  // namespace net::test
