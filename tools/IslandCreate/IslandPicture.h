#pragma once
// The island's top-down picture: an RGB raster with a few drawing helpers, written as PNG
// through libpng. North (+z) is up, +x to the right; one pixel covers a fixed square of ground.
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

class IslandPicture {
  public:
    // A picture of `pixels` x `pixels` showing the square from (minX, minZ) of side `extent`.
    IslandPicture(int pixels, double minX, double minZ, double extent);
    int Size() const { return size_; }
    void Set(int px, int py, Rgb c);
    // Pixel of a world point (x, z); may fall outside the picture.
    void ToPixel(double x, double z, int* px, int* py) const;
    void Dot(double x, double z, int radius, Rgb c);
    void Line(double x0, double z0, double x1, double z1, int width, Rgb c);
    void Rect(double x0, double z0, double x1, double z1, Rgb c, bool filled);
    // The PNG file's bytes; empty with *error set when encoding fails.
    std::string EncodePng(std::string* error) const;

  private:
    int size_;
    double minX_, minZ_, extent_;
    std::vector<Rgb> pixels_;
};

}  // namespace tools
