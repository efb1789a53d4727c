#pragma once
// engine/host: PNG pictures in memory, through libpng.
//
// A Picture is 8-bit pixels, rows top to bottom, 3 (RGB) or 4 (RGBA) channels. DecodePng
// reads any PNG (palette, grey, 16-bit and interlaced ones are converted to RGBA) and refuses,
// with a reason, bytes that are no PNG, a damaged stream, and a picture wider or taller than
// `maxSide` — the size is checked from the header, before any pixel memory is taken.
// EncodePng writes the picture at the highest compression; the same pixels always give the
// same bytes (the committed island picture relies on that).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Picture {
    int width = 0;
    int height = 0;
    int channels = 4;  // 3 (RGB) or 4 (RGBA)
    std::vector<uint8_t> pixels;
};

std::optional<Picture> DecodePng(std::string_view bytes, int maxSide, std::string* why);
std::string EncodePng(const Picture& picture, std::string* why);

}  // namespace engine
