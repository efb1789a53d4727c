#pragma once
// Locale-independent number text. Integers are written in plain decimal; floats in the
// shortest text that reads back to the same float ("100", "37.5", "0.1"). Parsing accepts
// only finite decimal numbers (optional sign, digits, optional fraction and exponent), the
// whole text and nothing else: no hex, no "inf"/"nan", no surrounding junk. The process never
// adopts the user's locale, so a decimal point is always '.'.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::string FormatInt(long long value);
std::string FormatFloat(float value);
std::string FormatDouble(double value);
// Leading and trailing ASCII blanks are ignored.
std::optional<long long> ParseInt(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

}  // namespace engine
