/*
 * Turns numbers into text and text into numbers without shared state. Parsing follows one path:
 * Trim strips blanks, a shape check refuses unwanted forms, a leading '+' is dropped, and
 * from_chars must then consume everything that is left. ParseFloat and ParseDouble share that path
 * through ParseReal, and failure is an empty optional.
 */
#include "engine/core/base/NumberText.h"

#include <charconv>
#include <cmath>

namespace engine {

std::string FormatInt(long long value) {
    return std::to_string(value);
}

std::string FormatFloat(float value) {
    // Infinity and NaN become "0", so the text can be parsed again although the value is lost.
    if (!std::isfinite(value)) return "0";
    if (value == 0.0f) return "0";  // also for -0
    char buf[64];
    // The shortest form fits easily in 64 characters, so only the end pointer is used.
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// Kept apart from FormatFloat because widening shows: 0.1f passed as a double would print as
// 0.10000000149011612.
std::string FormatDouble(double value) {
    if (!std::isfinite(value)) return "0";
    if (value == 0.0) return "0";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// Returns a view into the caller's characters, so nothing is copied.
static std::string_view Trim(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\n' || t.front() == '\r'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\n' || t.back() == '\r'))
        t.remove_suffix(1);
    return t;
}

// Digits with an optional sign, point, fraction and exponent: what from_chars' general format
// accepts minus hex, inf and nan, which it never yields from digits alone.
static bool LooksDecimal(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool digits = false;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, digits = true;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, digits = true;
    }
    // A digit on either side of the point is enough: "5." and ".5" pass, "." does not.
    if (!digits) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        bool expDigits = false;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, expDigits = true;
        // An exponent mark needs digits, so "1e" is refused as a whole instead of being read as 1.
        if (!expDigits) return false;
    }
    return i == t.size();
}

std::optional<long long> ParseInt(std::string_view text) {
    text = Trim(text);
    // One sign at most, then digits: from_chars takes a '-' of its own, so "+-5" would pass.
    size_t sign = !text.empty() && (text.front() == '+' || text.front() == '-') ? 1 : 0;
    if (text.size() <= sign || text[sign] < '0' || text[sign] > '9') return std::nullopt;
    // from_chars accepts a leading '-' but not '+'.
    if (text.front() == '+') text.remove_prefix(1);
    long long v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // The error code catches values too large for long long, and the pointer test catches trailing
    // text such as the "a" in "12a".
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

template <class T>
static std::optional<T> ParseReal(std::string_view text) {
    text = Trim(text);
    if (!LooksDecimal(text)) return std::nullopt;
    if (text.front() == '+') text.remove_prefix(1);
    T v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // Text can have a valid shape and still not fit the type: "1e999" is out of range and yields
    // nothing rather than infinity.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<float> ParseFloat(std::string_view text) {
    return ParseReal<float>(text);
}
std::optional<double> ParseDouble(std::string_view text) {
    return ParseReal<double>(text);
}

}  // namespace engine
