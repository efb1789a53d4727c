/*
 * Draws the map into a square pixel grid held in memory, then encodes it as a PNG. World
 * coordinates go through ToPixel, and shapes end in Set, which drops pixels outside the grid, so
 * callers may draw past the edge. Later drawing overwrites earlier drawing.
 */
#include "tools/IslandCreate/IslandPicture.h"

#include "engine/host/PngCodec.h"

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

// Rows count down from the north, so z is flipped. With 1024 pixels over 2048 m from -1024, the
// point (0, 0) lands on column 512, row 511. Flooring keeps points just west of the edge at -1
// instead of folding them into column 0.
void IslandPicture::ToPixel(double x, double z, int* px, int* py) const {
    *px = static_cast<int>(std::floor((x - minX_) / extent_ * size_));
    *py = size_ - 1 - static_cast<int>(std::floor((z - minZ_) / extent_ * size_));
}

void IslandPicture::Dot(double x, double z, int radius, Rgb c) {
    int cx, cy;
    ToPixel(x, z, &cx, &cy);
    // The extra radius in the limit rounds the disc outward: radius 0 is one pixel, radius 1 a
    // full 3 x 3 block.
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (dx * dx + dy * dy <= radius * radius + radius) Set(cx + dx, cy + dy, c);
}

void IslandPicture::Line(double x0, double z0, double x1, double z1, int width, Rgb c) {
    double length = std::hypot(x1 - x0, z1 - z0);
    // Two steps per pixel of length leave no gaps; the minimum of 1 avoids dividing by zero when
    // both ends coincide.
    int steps = std::max(1, static_cast<int>(length / extent_ * size_ * 2));
    for (int i = 0; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps;
        Dot(x0 + (x1 - x0) * t, z0 + (z1 - z0) * t, width / 2, c);
    }
}

void IslandPicture::Rect(double x0, double z0, double x1, double z1, Rgb c, bool filled) {
    int ax, ay, bx, by;
    // The larger z gives the smaller row, so this corner is the top left whichever way the caller
    // ordered the points.
    ToPixel(std::min(x0, x1), std::max(z0, z1), &ax, &ay);
    ToPixel(std::max(x0, x1), std::min(z0, z1), &bx, &by);
    for (int y = ay; y <= by; ++y)
        for (int x = ax; x <= bx; ++x)
            if (filled || y == ay || y == by || x == ax || x == bx) Set(x, y, c);
}

std::string IslandPicture::EncodePng(std::string* error) const {
    engine::Picture picture;
    picture.width = picture.height = size_;
    picture.channels = 3;
    picture.pixels.reserve(pixels_.size() * 3);
    for (const Rgb& c : pixels_) picture.pixels.insert(picture.pixels.end(), {c.r, c.g, c.b});
    return engine::EncodePng(picture, error);
}

}  // namespace tools
