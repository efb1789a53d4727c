#pragma once
// Collects static building geometry as one triangle list and writes it in the content
// library's .mesh format (see engine/core/scenes/Content.h). Every solid is closed and its triangles
// face outwards, since mesh colliders are hit only from the side a triangle faces.
#include <array>
#include <string>
#include <vector>

namespace tools {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

class MeshBuilder {
  public:
    // An axis-aligned box between two corners.
    void AddBox(Vec3 lo, Vec3 hi);
    // A convex solid with eight corners: bottom face 0-3, top face 4-7, each face's corners in
    // order around it, corner i + 4 above corner i (a ramp is a box with a tilted top).
    void AddHexahedron(const std::array<Vec3, 8>& corners);
    size_t TriangleCount() const { return indices_.size() / 3; }
    bool Empty() const { return indices_.empty(); }
    // The .mesh bytes: "MSH1", counts, float32 vertices, int32 indices, little-endian.
    std::string Encode() const;

  private:
    void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside);
    std::vector<Vec3> vertices_;
    std::vector<int> indices_;
};

}  // namespace tools
