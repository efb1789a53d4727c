#include "tools/IslandCreate/IslandPicture.h"

#include <png.h>

#include <algorithm>
#include <cmath>

namespace tools {

IslandPicture::IslandPicture(int pixels, double minX, double minZ, double extent)
    : size_(pixels),
      minX_(minX),
      minZ_(minZ),
      extent_(extent),
      pixels_(static_cast<size_t>(pixels) * pixels) {}

void IslandPicture::Set(int px, int py, Rgb c) {
    if (px < 0 || py < 0 || px >= size_ || py >= size_) return;
    pixels_[static_cast<size_t>(py) * size_ + px] = c;
}

void IslandPicture::ToPixel(double x, double z, int* px, int* py) const {
    *px = static_cast<int>(std::floor((x - minX_) / extent_ * size_));
    *py = size_ - 1 - static_cast<int>(std::floor((z - minZ_) / extent_ * size_));
}

void IslandPicture::Dot(double x, double z, int radius, Rgb c) {
    int cx, cy;
    ToPixel(x, z, &cx, &cy);
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (dx * dx + dy * dy <= radius * radius + radius) Set(cx + dx, cy + dy, c);
}

void IslandPicture::Line(double x0, double z0, double x1, double z1, int width, Rgb c) {
    double length = std::hypot(x1 - x0, z1 - z0);
    int steps = std::max(1, static_cast<int>(length / extent_ * size_ * 2));
    for (int i = 0; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps;
        Dot(x0 + (x1 - x0) * t, z0 + (z1 - z0) * t, width / 2, c);
    }
}

void IslandPicture::Rect(double x0, double z0, double x1, double z1, Rgb c, bool filled) {
    int ax, ay, bx, by;
    ToPixel(std::min(x0, x1), std::max(z0, z1), &ax, &ay);
    ToPixel(std::max(x0, x1), std::min(z0, z1), &bx, &by);
    for (int y = ay; y <= by; ++y)
        for (int x = ax; x <= bx; ++x)
            if (filled || y == ay || y == by || x == ax || x == bx) Set(x, y, c);
}

std::string IslandPicture::EncodePng(std::string* error) const {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        if (png) png_destroy_write_struct(&png, nullptr);
        if (error) *error = "libpng could not start";
        return {};
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (error) *error = "libpng failed while encoding";
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), length);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, static_cast<png_uint_32>(size_), static_cast<png_uint_32>(size_), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(size_) * 3);
    for (int y = 0; y < size_; ++y) {
        for (int x = 0; x < size_; ++x) {
            const Rgb& c = pixels_[static_cast<size_t>(y) * size_ + x];
            row[static_cast<size_t>(x) * 3] = c.r;
            row[static_cast<size_t>(x) * 3 + 1] = c.g;
            row[static_cast<size_t>(x) * 3 + 2] = c.b;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace tools
